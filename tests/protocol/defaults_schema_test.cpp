// The generator on a schema with proto2 defaults, nested enumerations and the scalar kinds the
// catalogue leaves out (the shape of the game's configuration schema).
#include <gtest/gtest.h>

#include "byte_rows.h"
#include "protocol/record_codec.h"
#include "schema_defaults.h"

namespace {

using qxschematest::LevelInfo;
using qxschematest::LevelType;

// Reads the members of a record that has only been constructed, with no decoding involved, so the
// values must come from the constructor.
TEST(DefaultsSchema, ConstructorSetsTheDeclaredDefaults) {
    LevelInfo info;
    EXPECT_EQ(info.mLeType(), LevelType::Normal);
    EXPECT_EQ(info.mSpeed(), 1.5f);
    // The declared default holds a quote and a newline, so this also checks that escapes in the
    // schema arrive as the characters themselves.
    EXPECT_EQ(info.mTitle(), std::optional<std::string>("a\"b\n"));
    EXPECT_EQ(info.mBonus(), -7);
    EXPECT_TRUE(info.mOpen());
    EXPECT_EQ(info.mMood(), LevelInfo::Mood::Calm);
    EXPECT_EQ(info.mRatio(), 0.25);
    EXPECT_EQ(info.mCount(), 3u);
    // This default is below the 32-bit minimum of -2147483648, so a value narrowed to 32 bits on
    // the way would not compare equal.
    EXPECT_EQ(info.mBig(), -9000000000LL);
    EXPECT_EQ(LevelInfo::RoadData().mRoadName(), std::optional<std::string>(""));
}

// An optional member is left out when it equals its declared default, not when it is zero. mLeType
// defaults to Normal, so Empty is written as 10 00: key 0x10 is field 2 as a varint, followed by
// the value 0. Lists are written one tagged element at a time (5d, 60, 68), yet the read rows with
// 5a, 62 and 6a show that the packed form is accepted too.
TEST(DefaultsSchema, OptionalMembersAreWrittenWhenTheyDifferFromTheirDefault) {
    const auto& schema = qxschematest::DefaultsModel::Schema();
    const char* rows[] = {
        "write LevelInfo {} => -",
        "write LevelInfo { mLeType: Empty } => 10 00",
        "write LevelInfo { mLeType: Boss mSpeed: 0.0 } => 10 02 25 00 00 00 00",
        "write LevelInfo { mTitle: \"\" mBonus: 0 mOpen: false } => 2a 00 30 00 38 00",
        "write LevelInfo { mTitle: \"a\\\"b\\n\" mBonus: -7 mOpen: true mCount: 3 } => -",
        "write LevelInfo { mRatio: 0.5 mCount: 0 } => 49 00 00 00 00 00 00 e0 3f 50 00",
        "write LevelInfo { mMood: Angry mLeType: 9 } => error enum",
        "write LevelInfo { mRoadDataList { mRoadName: \"r\" mRoadLen: 4 } } => 1a 05 0a 01 72 10 "
        "04",
        "write LevelInfo { mWeights: 1.0 mFlags: true mMoods: Angry } => 5d 00 00 80 3f 60 01 68 "
        "01",
        "read LevelInfo 5a 08 00 00 80 3f 00 00 00 40 62 02 01 00 6a 01 01 => "
        "{ mWeights: 1.0 mWeights: 2.0 mFlags: true mFlags: false mMoods: Angry }",
        "read LevelInfo 6a 01 02 => error enum",
        "read LevelInfo 62 01 02 => error bool",
        "write LevelInfo { mBig: 0 } => 70 00",
        "read LevelInfo.RoadData 0a 01 72 => { mRoadName: \"r\" }",
    };
    int line = 0;
    for (const char* text : rows) {
        // The number given to the row is its place in the array, counted from 1, not a line of
        // this source file.
        qxtest::ByteRow row{__FILE__, ++line, text};
        if (auto failure = qxtest::RunByteRow(schema, row)) {
            ADD_FAILURE() << text << "\n  " << *failure;
        }
    }
}

// A type's position in the table is its key: LevelInfo/RoadData stands at index 2 and GetKeyImpl
// returns 2 for it. The size is asserted first because the lines below index up to 3.
TEST(DefaultsSchema, KeysAndNestedNames) {
    const auto& schema = qxschematest::DefaultsModel::Schema();
    ASSERT_EQ(schema.types.size(), 4u);
    EXPECT_EQ(schema.types[0].name, "LevelInfo");
    EXPECT_EQ(schema.types[1].orderName, "LevelInfo/Mood");
    EXPECT_EQ(schema.types[2].orderName, "LevelInfo/RoadData");
    EXPECT_EQ(schema.types[3].name, "LevelType");
    EXPECT_EQ(schema.types[2].sourceFile, "tests/protocol/schema/defaults.proto");
    EXPECT_EQ(qxschematest::DefaultsModel::Instance().GetKeyImpl(&typeid(LevelInfo::RoadData)), 2);
}

// Empty is the zero value but not the default, so it has to be on the wire. Leaving it out would
// make it read back as Normal, which is what the empty input gives.
TEST(DefaultsSchema, EntriesWorkForAnySchema) {
    LevelInfo info;
    info.set_mLeType(LevelType::Empty);
    auto bytes = protocol::RecordCodec::PBSerialize(info);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x10, 0x00}));
    EXPECT_EQ(protocol::RecordCodec::PBDeserialize<LevelInfo>(bytes)->mLeType(), LevelType::Empty);
    EXPECT_EQ(protocol::RecordCodec::PBDeserialize<LevelInfo>({})->mLeType(), LevelType::Normal);
}

}  // namespace
