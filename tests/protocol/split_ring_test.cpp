// The header of a file whose records need another file's nested types, and whose own nested types
// that file needs in turn, stands for both.
#include <gtest/gtest.h>

#include "protocol/record_codec.h"
#include "split_schema/ring.h"

namespace {

using qxsplittest::Keeper;
using qxsplittest::Ring;

TEST(SplitHeaders, FilesThatNeedEachOtherShareAHeader) {
    Ring ring;
    auto part = std::make_shared<Keeper::Part>();
    part->set_size(300);
    ring.set_part(part);
    Keeper keeper;
    keeper.set_part(part);

    // part { size: 300 } for both: the same bytes from either record.
    const std::vector<std::uint8_t> expected{0x0a, 0x03, 0x08, 0xac, 0x02};
    EXPECT_EQ(protocol::RecordCodec::PBSerialize(ring), expected);
    EXPECT_EQ(protocol::RecordCodec::PBSerialize(keeper), expected);
    const auto back = protocol::RecordCodec::PBDeserialize<Ring>(expected);
    ASSERT_TRUE(back->part());
    EXPECT_EQ(back->part()->size(), 300);
    EXPECT_FALSE(back->part()->link());
}

}  // namespace
