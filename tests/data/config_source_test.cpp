#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/files/qx_file_utils.h"
#include "data/config_file.h"

namespace {

namespace cf = data::config_file;

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

struct SourceCase {
    const char* name;
    std::string text;
    const char* error;  // what the error must start with
};

// A source that is no valid JSON, or gives a key twice, is named by line and column or by the
// path of the key.
TEST(ConfigSource, FaultsAreNamedByPlaceAndKind) {
    const SourceCase cases[] = {
        {"Empty", "", "line 1, column 1: the file is empty"},
        {"OnlySpace", "  \n", "line 2, column 1: syntax error"},
        {"MissingValue", "{\n  \"mLevelInfoList\": [\n    {\"mLv\": }\n  ]\n}",
         "line 3, column 13: syntax error"},
        {"InvalidUtf8", "{\"mSettingInfoList\": [{\"mType\": \"\xff\"}]}",
         "line 1, column 34: syntax error while parsing value - invalid string: ill-formed UTF-8"},
        {"TruncatedUtf8", "{\"a\": \"\xe4\xb8\"}", "line 1, column 10: syntax error"},
        {"NumberBeyondADouble",
         "{\"a\": \"1e400 \\\" 2\",\n  \"mLevelInfoList\": [{\"mLv\": -1e400}]}",
         "line 2, column 30: number overflow parsing '-1e400'"},
        {"DuplicateRootKey", "{\"mLevelInfoList\": [], \"mLevelInfoList\": []}",
         "mLevelInfoList: the key is given twice in its object"},
        {"DuplicateNestedKey",
         "{\"mLevelInfoList\": [{\"mLv\": 1}, {\"mLv\": 2, \"mSpeed\": 1, \"mLv\": 3}]}",
         "mLevelInfoList[1].mLv: the key is given twice in its object"},
        {"DuplicateDeepKey",
         "{\"mLevelInfoList\": [{\"mRoadDataList\": [{}, {}, {\"mRoadLen\": 1, \"mRoadLen\": "
         "2}]}]}",
         "mLevelInfoList[0].mRoadDataList[2].mRoadLen: the key is given twice"},
    };
    for (const SourceCase& c : cases) {
        std::string error;
        EXPECT_FALSE(cf::ParseSource(Bytes(c.text), &error).has_value()) << c.name;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
    // The same key in different objects is no fault.
    std::string error;
    auto ok =
        cf::ParseSource(Bytes("{\"a\": {\"k\": 1}, \"b\": [{\"k\": 1}, {\"k\": 2}]}"), &error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ((*ok)["b"][1]["k"], 2);
}

struct PbCase {
    const char* name;
    std::vector<uint8_t> plain;  // before scrambling
    const char* error;
};

// A shipped file that does not decode names the table and row being read and the byte where
// the failing field starts.
TEST(ConfigSource, UndecodableFileNamesTableRowAndByte) {
    const PbCase cases[] = {
        {"WireTypeInSecondLevel",
         {0x0A, 0x02, 0x08, 0x01, 0x0A, 0x02, 0x0F, 0x01},
         "does not decode: mLevelInfoList[1], in the field at byte 6: Invalid wire-type: 7"},
        {"RowLongerThanTheFile",
         {0x0A, 0x05, 0x08, 0x01},
         "does not decode: mLevelInfoList[0], in the field at byte 0: Length-delimited value"},
        {"ShopItemOfNoKind",
         {0x32, 0x02, 0x10, 0x09},
         "does not decode: mShopItemInfoList[0], in "
         "the field at byte 2:"},
        {"BadKeyAtTheRoot",
         {0x12, 0x00, 0x00},
         "does not decode: the root record, in the field at byte 2: Invalid field"},
    };
    for (const PbCase& c : cases) {
        std::string error;
        EXPECT_EQ(cf::DecodeScrambled(core::QxFileUtils::XorDataFile(c.plain), &error), nullptr)
            << c.name;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

}  // namespace
