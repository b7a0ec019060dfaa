#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/qx_file_utils.h"
#include "data/config_file.h"
#include "protocol/record_codec.h"
#include "protocol/wire/wire_error.h"

namespace {

using namespace LocalDataProto;
using core::QxFileUtils;
using Bytes = std::vector<uint8_t>;

// A configuration record written with the data-file helpers, scrambled as a data file and read
// back through the scrambled data reader, field for field.
TEST(QxFileUtilsSerialize, ConfigRecordRoundTripsThroughAScrambledDataFile) {
    QxLocalGameInfo info;
    auto level = std::make_unique<QxLocalLevelInfo>();
    level->set_mSpeed(7.5f);
    info.mLevelInfoList().push_back(std::move(level));
    info.mLevelInfoList().push_back(std::make_unique<QxLocalLevelInfo>());

    const Bytes bytes = QxFileUtils::PBSerialize<protocol::RecordCodec>(info);
    ASSERT_FALSE(bytes.empty());
    // Bare fields, not scrambled: the codec's own bytes.
    EXPECT_EQ(bytes, protocol::RecordCodec::PBSerialize(info));

    const Bytes file = QxFileUtils::XorDataFile(bytes);
    ASSERT_NE(file, bytes);
    QxLocalGameInfo read;
    ASSERT_TRUE(QxFileUtils::ReadPbFile(std::span<const uint8_t>(file),
                                        [&](std::span<const uint8_t> plain) {
                                            protocol::RecordCodec::PBDeserialize(read, plain);
                                            return true;
                                        }));
    ASSERT_EQ(read.mLevelInfoList().size(), 2u);
    EXPECT_FLOAT_EQ(read.mLevelInfoList()[0]->mSpeed(), 7.5f);
    EXPECT_FLOAT_EQ(read.mLevelInfoList()[1]->mSpeed(), 0.0f);

    // A record with no fields set writes nothing.
    EXPECT_TRUE(QxFileUtils::PBSerialize<protocol::RecordCodec>(QxLocalGameInfo()).empty());
}

TEST(QxFileUtilsSerialize, CodecErrorReachesTheCaller) {
    const std::shared_ptr<QxLocalGameInfo> missing;
    EXPECT_THROW(QxFileUtils::PBSerialize<protocol::RecordCodec>(missing),
                 protocol::wire::WireError);
}

}  // namespace
