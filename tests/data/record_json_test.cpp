/*
 * Converts between JSON and records described by a schema, in both directions, and checks the
 * results. A LevelInfo is filled from JSON through the schema of DefaultsModel, read back through
 * its accessors and then written out again as JSON. The second test feeds one bad value at a time
 * and compares the whole error text, which begins with the path of the value that was refused.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/record_json.h"
#include "schema_defaults.h"

namespace {

using qxschematest::DefaultsModel;
using qxschematest::LevelInfo;

int LevelKey() {
    return DefaultsModel::Schema().FindKey("LevelInfo");
}

// Every list takes the values of its own element type, whatever the field's kind.
TEST(RecordJson, ListsOfEveryKindRoundTrip) {
    // The numbers would not survive a narrower type: 9000000000 needs more than 32 bits,
    // 4000000000 is above the signed 32-bit limit of 2147483647, and -1e300 is far beyond a float.
    const nlohmann::json json = {
        {"mTags", {"red", "", "a long tag"}},
        {"mStamps", {-9000000000LL, 0, 9000000000LL}},
        {"mCounts", {0u, 4000000000u}},
        {"mRatios", {0.5, -1e300}},
        {"mWeights", {0.3, 2.0}},
        {"mFlags", {true, false}},
        {"mMoods", {"Angry", "Calm"}},
        {"mRoadDataList", {{{"mRoadName", "bend"}, {"mRoadLen", 12}}}},
        {"mBig", 42},
        {"mCount", 7},
        {"mOpen", false},
    };
    LevelInfo level;
    std::string error;
    ASSERT_TRUE(data::RecordFromJson(DefaultsModel::Schema(), LevelKey(), &level, json, "", &error))
        << error;
    EXPECT_EQ(level.mTags(), (std::vector<std::string>{"red", "", "a long tag"}));
    EXPECT_EQ(level.mStamps(), (std::vector<int64_t>{-9000000000LL, 0, 9000000000LL}));
    EXPECT_EQ(level.mCounts(), (std::vector<uint32_t>{0, 4000000000u}));
    EXPECT_EQ(level.mRatios(), (std::vector<double>{0.5, -1e300}));
    EXPECT_EQ(level.mWeights(), (std::vector<float>{0.3f, 2.0f}));
    EXPECT_EQ(level.mFlags(), (std::vector<bool>{true, false}));
    EXPECT_EQ(level.mMoods(),
              (std::vector<LevelInfo::Mood>{LevelInfo::Mood::Angry, LevelInfo::Mood::Calm}));
    EXPECT_EQ(level.mBig(), 42);
    EXPECT_EQ(level.mCount(), 7u);
    EXPECT_FALSE(level.mOpen());
    // Comparing the whole object also shows that no field absent from the input is written. JSON
    // numbers compare as doubles, so the float 0.3f has to come out as 0.3, not as its widened
    // value 0.300000012.
    EXPECT_EQ(data::RecordToJson(DefaultsModel::Schema(), LevelKey(), &level), json);
}

TEST(RecordJson, ValuesOfAnotherTypeOrOutOfRangeNameTheirPlace) {
    struct Case {
        const char* json;
        const char* path;
    };
    // 4294967296 and 2147483648 are one past the largest unsigned and signed 32-bit values, and
    // 1e39 is past the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"mTags": ["a", 3]})", "mTags[1]: expected a text"},
        {R"({"mStamps": [1, "2"]})", "mStamps[1]: expected a 64-bit integer"},
        {R"({"mCounts": [-1]})", "mCounts[0]: expected an unsigned 32-bit integer"},
        {R"({"mCounts": [4294967296]})", "mCounts[0]: expected an unsigned 32-bit integer"},
        {R"({"mFlags": [1]})", "mFlags[0]: expected true or false"},
        {R"({"mWeights": [1e39]})", "mWeights[0]: expected a number in range"},
        {R"({"mMoods": ["Sad"]})", "mMoods[0]: not a member of Mood"},
        {R"({"mBig": 1.5})", "mBig: expected a 64-bit integer"},
        {R"({"mBonus": 2147483648})", "mBonus: expected a 32-bit integer"},
        {R"({"mRoadDataList": [{"mRoadLen": "long"}]})",
         "mRoadDataList[0].mRoadLen: expected a 32-bit integer"},
    };
    for (const Case& c : cases) {
        // A fresh record and error text per case keep one case's result from passing for the next
        // one's.
        LevelInfo level;
        std::string error;
        EXPECT_FALSE(data::RecordFromJson(DefaultsModel::Schema(), LevelKey(), &level,
                                          nlohmann::json::parse(c.json), "", &error))
            << c.json;
        EXPECT_EQ(error, c.path) << c.json;
    }
}

}  // namespace
