/*
 * Tests the path of the game configuration from JSON source to scrambled file and back, and the
 * checks on its contents. FromJson turns the source into records and rejects wrong names, types
 * and ranges with a path; Check then looks at records that loaded and lists what could not be
 * played. The shipped source is both a subject and the raw material: ConfigCheck copies it for
 * each test, breaks it, and looks for the matching fault. Editing the shipped tables can therefore
 * require changes here.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/config_file.h"
#include "engine/app_paths.h"

namespace {

namespace cf = data::config_file;

// The shipped configuration, found where the program finds its package.
std::filesystem::path ConfigDir() {
    return engine::app_paths::StreamingAssetsPath() / "Config";
}

// ADD_FAILURE is used because ASSERT macros work only in functions returning void. A missing file
// is recorded as a failure and the caller goes on with an empty object.
nlohmann::json ShippedSource() {
    const std::filesystem::path file = ConfigDir() / "GameInfo.json";
    std::ifstream in(file);
    if (!in) {
        ADD_FAILURE() << "cannot read the shipped configuration source " << file;
        return nlohmann::json::object();
    }
    return nlohmann::json::parse(in);
}

TEST(ConfigFile, ShippedSourceRoundTripsThroughTheScrambledFile) {
    const nlohmann::json source = ShippedSource();
    std::string error;
    auto info = cf::FromJson(source, &error);
    ASSERT_NE(info, nullptr) << error;
    auto decoded = cf::DecodeScrambled(cf::EncodeScrambled(*info), &error);
    ASSERT_NE(decoded, nullptr) << error;
    // Compares with the source itself, so the source has to be written the way ToJson writes it: a
    // key that ToJson leaves out would fail here. The order of keys does not matter.
    EXPECT_EQ(cf::ToJson(*decoded), source);
    EXPECT_TRUE(cf::Check(*decoded).empty());
}

TEST(ConfigFile, CommittedShippedFileIsTheBuiltSource) {
    std::ifstream in(ConfigDir() / "GameInfo.pb", std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << ConfigDir() / "GameInfo.pb";
    // Stream buffer iterators take the raw bytes; ordinary formatted reading would skip whitespace
    // values.
    std::vector<uint8_t> shipped{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
    std::string error;
    auto info = cf::FromJson(ShippedSource(), &error);
    ASSERT_NE(info, nullptr) << error;
    // The comparison is byte for byte, so GameInfo.pb has to be rebuilt whenever a value in
    // GameInfo.json changes.
    EXPECT_EQ(shipped, cf::EncodeScrambled(*info));
}

TEST(ConfigFile, ShippedConfigurationPlaysWell) {
    std::string error;
    auto info = cf::FromJson(ShippedSource(), &error);
    ASSERT_NE(info, nullptr) << error;
    EXPECT_GE(info->mLevelInfoList().size(), 12u);
    std::vector<LocalDataProto::LevelType> kinds;
    for (const auto& level : info->mLevelInfoList()) {
        kinds.push_back(level->mLeType());
    }
    // Each of these kinds must occur at least once among the shipped levels.
    for (auto kind : {LocalDataProto::LevelType::Normal, LocalDataProto::LevelType::Boss,
                      LocalDataProto::LevelType::Box}) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end());
    }
    EXPECT_LE(info->mLevelInfoList().front()->mRoadDataList().size(),
              info->mLevelInfoList().back()->mRoadDataList().size());
    EXPECT_GE(info->mLevelDistanceList().size(), 30u);
}

// The name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
struct JsonFault {
    const char* name;
    const char* json;
    const char* path;  // expected at the start of the error
};

class ConfigJsonFaults : public ::testing::TestWithParam<JsonFault> {};

TEST_P(ConfigJsonFaults, NamesThePath) {
    std::string error;
    EXPECT_EQ(cf::FromJson(nlohmann::json::parse(GetParam().json), &error), nullptr);
    // rfind with position 0 can match only at the start, so this is a prefix test; the wording
    // after the path is left open.
    EXPECT_EQ(error.rfind(GetParam().path, 0), 0u) << error;
}

// The path carries the row index as well as the field. In OutOfRange, 3000000000 is valid JSON but
// lies above 2147483647, the largest 32-bit signed value. In NotAList the table itself is at
// fault, so its name stands without an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigJsonFaults,
    ::testing::Values(
        JsonFault{"UnknownField", R"({"mLevelInfoList":[{"mLvv":1}]})", "mLevelInfoList[0].mLvv"},
        JsonFault{"WrongType", R"({"mSettingInfoList":[{"mType":3}]})",
                  "mSettingInfoList[0].mType"},
        JsonFault{"UnknownMember", R"({"mShopItemInfoList":[{"mItemType":"Hat"}]})",
                  "mShopItemInfoList[0].mItemType"},
        JsonFault{"OutOfRange", R"({"mUnLockPriceList":[{"mNeedUnlockItemId":3000000000}]})",
                  "mUnLockPriceList[0].mNeedUnlockItemId"},
        JsonFault{"NotAList", R"({"mLevelInfoList":{}})", "mLevelInfoList"}),
    [](const auto& info) { return std::string(info.param.name); });

// A small sound configuration that each case breaks in one place.
class ConfigCheck : public ::testing::Test {
  public:
    // Takes the JSON back from the loaded records, so each test starts with its own unbroken copy.
    // If the assertion fails, gtest does not run the test body.
    void SetUp() override {
        std::string error;
        auto shipped = cf::FromJson(ShippedSource(), &error);
        ASSERT_NE(shipped, nullptr) << error;
        json_ = cf::ToJson(*shipped);
    }
    // Reloads json_ on each call, so a test can change it and ask again. The change must still
    // load: a FromJson error fails the test here, and the empty list returned then cannot pass for
    // a clean result.
    std::vector<std::string> Faults() {
        std::string error;
        auto info = cf::FromJson(json_, &error);
        EXPECT_NE(info, nullptr) << error;
        return info ? cf::Check(*info) : std::vector<std::string>{};
    }
    // Searches the rows for the first one whose mType is the key. The result refers into json_, so
    // it must not be kept once the list is changed or json_ is assigned. A missing key throws,
    // which makes a misspelt key fail the test rather than add a row.
    nlohmann::json& Setting(const std::string& key) {
        for (auto& row : json_["mSettingInfoList"]) {
            if (row["mType"] == key) {
                return row;
            }
        }
        throw std::runtime_error("no key " + key);
    }
    // Matches part of a message, so an expectation can quote just the place or just the reason.
    static bool Has(const std::vector<std::string>& faults, const std::string& text) {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(text) != std::string::npos; });
    }
    nlohmann::json json_;
};

// The baseline for the tests below: with no faults to begin with, a fault found later comes from
// the change the test made.
TEST_F(ConfigCheck, SoundFixtureHasNoFaults) {
    EXPECT_TRUE(Faults().empty());
}

TEST_F(ConfigCheck, LevelWithoutRoadPieces) {
    json_["mLevelInfoList"][2].erase("mRoadDataList");
    EXPECT_TRUE(Has(Faults(), "mLevelInfoList[2].mRoadDataList: no road pieces"));
}

TEST_F(ConfigCheck, RoadPieceWithoutLength) {
    // The record still loads without the key; it is Check that reports the length.
    json_["mLevelInfoList"][0]["mRoadDataList"][1].erase("mRoadLen");
    EXPECT_TRUE(Has(Faults(), "mLevelInfoList[0].mRoadDataList[1].mRoadLen"));
}

TEST_F(ConfigCheck, MissingKey) {
    auto& list = json_["mSettingInfoList"];
    // remove_if moves the rows to keep to the front and returns the new end; erase then drops the
    // rest.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const auto& r) { return r["mType"] == "PlayerHp"; }),
               list.end());
    EXPECT_TRUE(Has(Faults(), "mSettingInfoList[\"PlayerHp\"]: missing"));
}

TEST_F(ConfigCheck, KeyThatDoesNotParse) {
    // mContent is text, so this loads; the decimal comma shows up only when Check reads the value
    // as a number.
    Setting("bossAttackInterval")["mContent"] = "1,5";
    EXPECT_TRUE(Has(Faults(), "(bossAttackInterval): \"1,5\" does not parse"));
}

TEST_F(ConfigCheck, ZeroDivisor) {
    Setting("completeLevelNum")["mContent"] = "0";
    EXPECT_TRUE(Has(Faults(), "(completeLevelNum): must not be 0"));
}

// The timed phase divides its multiplier by its length: none of no or negative seconds.
TEST_F(ConfigCheck, TimedPhaseWithoutPositiveLength) {
    const std::pair<const char*, const char*> cases[] = {
        {"boxBonusTime", "0"}, {"bossBonusTime", "0"}, {"boxBonusTime", "-3"}};
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(std::string(key) + " = " + value);
        Setting(key)["mContent"] = value;
        const auto faults = Faults();
        EXPECT_TRUE(Has(faults, std::string("(") + key + "): must")) << faults.size();
        // Back to a valid length, so the next case has a single fault and the final check finds
        // none for either key.
        Setting(key)["mContent"] = "8";
    }
    EXPECT_FALSE(Has(Faults(), "BonusTime"));
}

// A colour that does not read (it would be drawn black) and a negative distance step are faults.
TEST_F(ConfigCheck, UnreadableColourAndNegativeDistanceStep) {
    // In turn: two parts, a word, a third part that is no number, nothing, and four parts.
    const char* colours[] = {"255,80", "red", "255,80,x", "", "255,80,80,1"};
    for (const char* colour : colours) {
        json_["mLevelDistanceList"][3]["mColor"] = colour;
        EXPECT_TRUE(Has(
            Faults(), "mLevelDistanceList[3].mColor: \"" + std::string(colour) + "\" is no colour"))
            << colour;
    }
    // Spaces around the numbers and a semicolon in place of a comma are accepted; this reads as
    // 120, 220, 90.
    json_["mLevelDistanceList"][3]["mColor"] = " 120; 220 ,90";
    EXPECT_FALSE(Has(Faults(), "mColor"));

    Setting("DistanceOffset")["mContent"] = "-0.2";
    EXPECT_TRUE(Has(Faults(), "(DistanceOffset): must not be negative"));
    // Zero is the boundary: no step at all is allowed, a negative one is not.
    Setting("DistanceOffset")["mContent"] = "0";
    EXPECT_FALSE(Has(Faults(), "DistanceOffset"));
}

TEST_F(ConfigCheck, RangeWithOneEntry) {
    // One number loads as text but leaves the range without its upper bound.
    Setting("BonusCoinRange")["mContent"] = "20";
    EXPECT_TRUE(Has(Faults(), "(BonusCoinRange): needs two integers"));
}

TEST_F(ConfigCheck, TablesAddressedByPositionTooShort) {
    json_.erase("mLevelDistanceList");
    json_.erase("mUnLockPriceList");
    auto& levels = json_["mLevelInfoList"];
    // Keeps the first 4 levels, one fewer than the 5 required. The tables are erased whole, and
    // the three faults are expected from one call, so Check must go on after the first.
    levels.erase(levels.begin() + 4, levels.end());
    const auto faults = Faults();
    EXPECT_TRUE(Has(faults, "mLevelDistanceList: needs at least one"));
    EXPECT_TRUE(Has(faults, "mUnLockPriceList: needs at least one"));
    EXPECT_TRUE(Has(faults, "mLevelInfoList: needs at least 5 levels"));
}

TEST_F(ConfigCheck, AttackWithoutDelayAndUnknownStartingItem) {
    json_["mAttackPointInfoList"][1]["mAttackInfoList"][0].erase("mDelayTime");
    // 1001 is a row of the shop table and 9999 is not, so the message must name just the second.
    Setting("InitItemId")["mContent"] = "1001;9999";
    const auto faults = Faults();
    EXPECT_TRUE(Has(faults, "mAttackPointInfoList[1].mAttackInfoList[0].mDelayTime"));
    EXPECT_TRUE(Has(faults, "\"9999\" names no row of mShopItemInfoList"));
}

// Contents that load but could not be played: each names its table, row and field.
TEST_F(ConfigCheck, ContentsThatCannotBePlayed) {
    // change receives the fixture itself and may edit a setting or a table row. The lambdas reach
    // Setting and json_ through a ConfigCheck reference, which works because those members are
    // public.
    struct Case {
        const char* name;
        std::function<void(ConfigCheck&)> change;
        const char* fault;
    };
    // The row numbers and values rest on the shipped tables. Row 1 of mLevelItemInfoList starts at
    // level 5, so an end of 4 lies before it; row 2 ends at 10, and starting it at 7 makes it run
    // into row 1. The two InitItemId cases name existing items but leave out one required kind, so
    // they fail for the kind and not for an unknown id.
    const Case cases[] = {
        {"AllZeroChestPrizes",
         [](ConfigCheck& t) { t.Setting("BonusCoinMaxNum")["mContent"] = "0;0"; },
         "(BonusCoinMaxNum): the last prize is 0"},
        {"NegativeChestPrize",
         [](ConfigCheck& t) { t.Setting("BonusCoinMaxNum")["mContent"] = "50;-1;80"; },
         "(BonusCoinMaxNum): a negative prize"},
        {"NegativeGemRange",
         [](ConfigCheck& t) { t.Setting("BonusCoinRange")["mContent"] = "-5;10"; },
         "(BonusCoinRange): a negative lower bound"},
        {"UnlockRangeEndsBeforeItStarts",
         [](ConfigCheck& t) { t.json_["mLevelItemInfoList"][1]["mMaxLevel"] = 4; },
         "mLevelItemInfoList[1].mMaxLevel: 4 ends before the range starts at 5"},
        {"UnlockRangesOverlap",
         [](ConfigCheck& t) { t.json_["mLevelItemInfoList"][2]["mMinLevel"] = 7; },
         "mLevelItemInfoList[2].mMinLevel: the range 7..10 overlaps mLevelItemInfoList[1]"},
        {"UnlockOfAnUnknownItem",
         [](ConfigCheck& t) { t.json_["mLevelItemInfoList"][0]["mItemId"] = 4242; },
         "mLevelItemInfoList[0].mItemId: 4242 names no row"},
        {"UnlockBeforeTheFirstLevel",
         [](ConfigCheck& t) { t.json_["mLevelItemInfoList"][0]["mMinLevel"] = 0; },
         "mLevelItemInfoList[0].mMinLevel: must be a level"},
        {"NoStartingWeapon",
         [](ConfigCheck& t) { t.Setting("InitItemId")["mContent"] = "1001;3001"; },
         "mSettingInfoList[\"InitItemId\"]: no Weapon among the starting items"},
        {"NoStartingCap", [](ConfigCheck& t) { t.Setting("InitItemId")["mContent"] = "1001;2001"; },
         "mSettingInfoList[\"InitItemId\"]: no Cap among the starting items"},
        {"DuplicateShopId",
         [](ConfigCheck& t) { t.json_["mShopItemInfoList"][2]["mItemId"] = 1001; },
         "mShopItemInfoList[2].mItemId: 1001 repeats mShopItemInfoList[0]"},
        {"ShopItemOfNoKind",
         [](ConfigCheck& t) { t.json_["mShopItemInfoList"][1]["mItemType"] = "None"; },
         "mShopItemInfoList[1].mItemType: None fills no slot"},
        {"ChestDrawFlagNotABool",
         [](ConfigCheck& t) { t.json_["mShopItemInfoList"][1]["mChestDraw"] = 2; },
         "mShopItemInfoList[1].mChestDraw: must be 0 or 1"},
        {"NegativeUpgradePrice",
         [](ConfigCheck& t) { t.json_["mLevelDistanceList"][3]["mUnLockNum"] = -10; },
         "mLevelDistanceList[3].mUnLockNum: a negative price"},
        {"NegativeUnlockPrice",
         [](ConfigCheck& t) { t.json_["mUnLockPriceList"][0]["mNeedUnlockItemId"] = -1; },
         "mUnLockPriceList[0].mNeedUnlockItemId: a negative price"},
    };
    const nlohmann::json sound = json_;
    for (const Case& c : cases) {
        // Starts from the unbroken copy again, so changes do not pile up and a fault cannot come
        // from an earlier case.
        json_ = sound;
        c.change(*this);
        const std::vector<std::string> faults = Faults();
        EXPECT_TRUE(Has(faults, c.fault)) << c.name << ": " << ::testing::PrintToString(faults);
    }
}

}  // namespace
