/*
 * Pins the byte format of the configuration records by decoding and encoding short hand-written
 * messages. Decode and Encode wrap the wire Reader and Writer around a single record; the type
 * model test instead goes through numeric type keys, and two tests use the scrambled file reader.
 * In the byte lists a field starts with a key byte, field number times 8 plus wire type, so 0x08
 * is field 1 as a varint and 0x1A is field 3 with a length.
 */
#include <any>
#include <cstdint>
#include <iterator>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/qx_file_utils.h"
#include "data/config_file.h"
#include "protocol/wire/wire_error.h"

namespace {

using namespace LocalDataProto;
using Bytes = std::vector<uint8_t>;

template <class T>
std::shared_ptr<T> Decode(const Bytes& bytes) {
    auto record = std::make_shared<T>();
    protocol::wire::Reader reader(bytes);
    ReadInto(*record, reader);
    return record;
}

template <class T>
Bytes Encode(const T& record) {
    protocol::wire::Writer writer;
    Write(record, writer);
    return writer.CopyOut();
}

// The type model's keys are those of the configuration's fixed registry.
TEST(ConfigTypeModel, KeysFollowTheRegistry) {
    // The position in this list is the key, so inserting or moving a name shifts the keys after
    // it. Nested types are spelled with their outer type and a slash.
    const char* const registry[] = {"ItemType",
                                    "QxAttackPointInfo",
                                    "QxAttackPointInfo/AttackInfo",
                                    "QxAttackPointInfo/AttackPoint",
                                    "QxLocalAbilityInfo",
                                    "QxLocalActionDelay",
                                    "QxLocalCharacterInfo",
                                    "QxLocalGameInfo",
                                    "QxLocalItemInfo",
                                    "QxLocalItemUnlockPrice",
                                    "QxLocalLevelDistance",
                                    "QxLocalLevelInfo",
                                    "QxLocalLevelInfo/RoadData",
                                    "QxLocalLevelItemInfo",
                                    "QxLocalPassRewardInfo",
                                    "QxLocalPassRewardInfo/RewardInfo",
                                    "QxLocalQuestInfo",
                                    "QxLocalQuestInfo/QuestType",
                                    "QxLocalRedPacketInfo",
                                    "QxLocalSetting",
                                    "QxLocalShopItemInfo",
                                    "QxLocalSkillInfo",
                                    "LevelType"};
    const auto& schema = LocalDataProtoSerializer::Schema();
    // Has to stop the test on a mismatch, since the loop below looks up a type for each position
    // in the registry.
    ASSERT_EQ(schema.types.size(), std::size(registry));
    EXPECT_EQ(LocalDataProtoSerializer::kTypeCount, 23);
    for (size_t key = 0; key < std::size(registry); ++key) {
        EXPECT_EQ(schema.type(static_cast<int>(key)).orderName, registry[key]) << "key " << key;
        EXPECT_EQ(schema.FindKey(registry[key]), static_cast<int>(key)) << registry[key];
    }
    const LocalDataProtoSerializer& model = LocalDataProtoSerializer::Instance();
    // Looks the keys up by C++ type; 0, 7, 12 and 22 are the positions of these types in the
    // registry above.
    EXPECT_EQ(model.GetKeyImpl(&typeid(ItemType)), 0);
    EXPECT_EQ(model.GetKeyImpl(&typeid(QxLocalGameInfo)), 7);
    EXPECT_EQ(model.GetKeyImpl(&typeid(QxLocalLevelInfo::RoadData)), 12);
    EXPECT_EQ(model.GetKeyImpl(&typeid(LevelType)), 22);

    // A root record written and read back through its key.
    auto info = std::make_shared<QxLocalGameInfo>();
    auto setting = std::make_unique<QxLocalSetting>();
    setting->set_mType("WallHp");
    info->mSettingInfoList().push_back(std::move(setting));
    protocol::wire::Writer writer;
    model.Serialize(7, info, writer);
    const Bytes bytes = writer.CopyOut();
    protocol::wire::Reader reader(bytes);
    // The empty second argument passes no existing record, so a new one is created. any_cast needs
    // the exact held type, a shared_ptr to QxLocalGameInfo, and throws otherwise.
    auto back = std::any_cast<std::shared_ptr<QxLocalGameInfo>>(model.Deserialize(7, {}, reader));
    ASSERT_EQ(back->mSettingInfoList().size(), 1u);
    EXPECT_EQ(back->mSettingInfoList()[0]->mType(), "WallHp");
}

// Field 2 is the level type. An absent field means Normal, while 0 means Empty, so the usual habit
// of leaving out zeros cannot apply: Empty is written as 0x10 0x00, and Normal is the value left
// out. Without this an empty level would come back as a normal one.
TEST(ConfigEncoding, LevelTypeDefaultsToNormalAndEmptyIsWritten) {
    auto noType = Decode<QxLocalLevelInfo>({0x08, 0x03});
    EXPECT_EQ(noType->mLeType(), LevelType::Normal);
    auto empty = Decode<QxLocalLevelInfo>({0x10, 0x00});
    EXPECT_EQ(empty->mLeType(), LevelType::Empty);

    QxLocalLevelInfo normal;
    normal.set_mLv(3);
    EXPECT_EQ(Encode(normal), (Bytes{0x08, 0x03}));
    QxLocalLevelInfo emptyLevel;
    emptyLevel.set_mLeType(LevelType::Empty);
    EXPECT_EQ(Encode(emptyLevel), (Bytes{0x10, 0x00}));
}

TEST(ConfigEncoding, EnumerationOutsideItsMembersFailsTheDecode) {
    EXPECT_THROW(Decode<QxLocalShopItemInfo>({0x10, 0x04}), protocol::wire::WireError);
    EXPECT_THROW(Decode<QxLocalQuestInfo>({0x10, 0x03}), protocol::wire::WireError);
    // Inside a whole configuration the fault reaches the file reader as a failed decode.
    Bytes root = {0x32, 0x02, 0x10, 0x04};  // mShopItemInfoList[0].mItemType = 4
    std::string error;
    // XorDataFile scrambles the plain bytes first, because DecodeScrambled undoes that before it
    // parses. The failure comes back as nullptr plus a text, not as an exception.
    EXPECT_EQ(data::config_file::DecodeScrambled(core::QxFileUtils::XorDataFile(root), &error),
              nullptr);
    EXPECT_FALSE(error.empty());
}

// Field 6 arrives either as three varints, each behind key 0x30, or as one block behind 0x32 with
// length 3. Both must be read, and the writer repeats the key for each value even when the input
// was packed.
TEST(ConfigEncoding, ExchangeConditionAcceptsSingleAndPackedAndWritesSingle) {
    auto single = Decode<QxLocalRedPacketInfo>({0x30, 0x01, 0x30, 0x02, 0x30, 0x03});
    auto packed = Decode<QxLocalRedPacketInfo>({0x32, 0x03, 0x01, 0x02, 0x03});
    EXPECT_EQ(single->mExchangeCondition(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(packed->mExchangeCondition(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Encode(*packed), (Bytes{0x30, 0x01, 0x30, 0x02, 0x30, 0x03}));
}

TEST(ConfigEncoding, UndefinedFieldIsKeptAndWrittenBackAfterDefinedOnes) {
    // field 9 (varint 5) before field 1 (mItemId 7)
    auto row = Decode<QxLocalLevelItemInfo>({0x48, 0x05, 0x08, 0x07});
    EXPECT_EQ(row->mItemId(), 7);
    // The unknown field came first in the input but goes out last, so a rewritten record can
    // differ in byte order without losing data.
    EXPECT_EQ(Encode(*row), (Bytes{0x08, 0x07, 0x48, 0x05}));
}

TEST(ConfigEncoding, DefaultsAreOmittedAndNegativeIntTakesTenBytes) {
    QxLocalActionDelay zero;
    zero.set_mActionName("");
    zero.set_mDelayTime(0.0f);
    // Setting a field to its default is the same as not setting it: nothing marks it as assigned.
    EXPECT_TRUE(Encode(zero).empty());
    QxLocalLevelItemInfo negative;
    negative.set_mItemId(-1);
    // The int is widened to 64 bits before encoding. Nine bytes of 0xFF carry 7 bits each, 63 in
    // all, and the final 0x01 carries the last bit; 0x08 is the key.
    EXPECT_EQ(Encode(negative),
              (Bytes{0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
}

TEST(ConfigEncoding, RoadPiecesInterruptedByAnotherFieldKeepStreamOrder) {
    // piece "a", mLv 2, piece "b"
    auto level = Decode<QxLocalLevelInfo>(
        {0x1A, 0x03, 0x0A, 0x01, 'a', 0x08, 0x02, 0x1A, 0x03, 0x0A, 0x01, 'b'});
    ASSERT_EQ(level->mRoadDataList().size(), 2u);
    EXPECT_EQ(*level->mRoadDataList()[0]->mRoadName(), "a");
    EXPECT_EQ(*level->mRoadDataList()[1]->mRoadName(), "b");
    EXPECT_EQ(level->mLv(), 2);
}

TEST(ConfigEncoding, NestedBattlePointGivenTwiceIsMerged) {
    // mBattlePoint {x 1, z 3} then {z 5}
    Bytes bytes = {0x1A, 0x0A, 0x0D, 0,    0,    0x80, 0x3F, 0x1D, 0,   0,
                   0x40, 0x40, 0x1A, 0x05, 0x1D, 0,    0,    0xA0, 0x40};
    auto info = Decode<QxAttackPointInfo>(bytes);
    ASSERT_NE(info->mBattlePoint(), nullptr);
    EXPECT_FLOAT_EQ(info->mBattlePoint()->mPosX(), 1.0f);
    EXPECT_FLOAT_EQ(info->mBattlePoint()->mPosZ(), 5.0f);
}

TEST(ConfigEncoding, EmptyFileDecodesToEmptyTables) {
    std::string error;
    auto info = data::config_file::DecodeScrambled({}, &error);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->mLevelInfoList().empty());
    // Decoding does not judge the contents: no bytes at all give a valid empty record, and it is
    // Check that reports what is missing.
    EXPECT_FALSE(data::config_file::Check(*info).empty());
}

}  // namespace
