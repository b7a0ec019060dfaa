/*
 * Checks random names joined from table rows, the choice of the list file they come from, and the
 * text that describes the machine. Since the names are random, the tables are so small that the
 * possible results can be listed in full.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/framework/qx_app_manager.h"
#include "core/utils/qx_name_random.h"
#include "core/utils/qx_system_info.h"

using namespace core;

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(NameRandomTest, JoinsTheStartOfOneRowToTheEndOfAnother) {
    QxNameRandom names(Rows{{"Sun", "ny"}, {"Moon", "light"}});
    // The choice is random, so it is repeated. "Sunny" and "Moonlight" would join both halves of
    // one row and must not turn up.
    for (int i = 0; i < 20; ++i) {
        auto name = names.GetRandName("");
        ASSERT_TRUE(name.has_value());
        EXPECT_TRUE(*name == "Sunlight" || *name == "Moonny") << *name;
    }
    // The name passed in is never given back, which leaves a single candidate.
    auto other = names.GetRandName("Sunlight");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(*other, "Moonny");
}

TEST(NameRandomTest, GivesNothingWhenNoNameCanBeMade) {
    // A lone row has no other row to take the ending from.
    EXPECT_FALSE(QxNameRandom(Rows{{"Only", "One"}}).GetRandName("").has_value());
    EXPECT_FALSE(QxNameRandom(Rows{}).GetRandName("").has_value());
    // Rows without a second field cannot end a name.
    EXPECT_FALSE(QxNameRandom(Rows{{"A"}, {"B"}}).GetRandName("").has_value());
    // Longer than 18 characters is refused when replacing a name.
    QxNameRandom long_names(Rows{{"Abcdefghij", "Klmnopqrst"}, {"Uvwxyzabcd", "Efghijklmn"}});
    // Either pairing has 10 + 10 = 20 characters.
    EXPECT_FALSE(long_names.GetRandName("old").has_value());
}

// Review mode reads a list of its own.
TEST(NameRandomTest, ReviewModeReadsItsOwnList) {
    EXPECT_EQ(QxNameRandom::ListFile(), "/Xml/RandomName/random_name.csv");
    QxAppManager::SetForApCheck(true);
    EXPECT_EQ(QxNameRandom::ListFile(), "/Xml/RandomName/random_name_1.csv");
    // The switch is static and would otherwise carry over into later tests.
    QxAppManager::SetForApCheck(false);
}

// The limit counts characters, not bytes: 18 two-byte letters are a name, 19 are not.
TEST(NameRandomTest, CountsTheCharactersOfUtf8Names) {
    auto letters = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += "\xC3\xA9";  // é
        }
        return text;
    };
    // The rows are equal, so either pairing gives 9 + 9 = 18 letters, or 36 bytes.
    QxNameRandom fits(Rows{{letters(9), letters(9)}, {letters(9), letters(9)}});
    auto name = fits.GetRandName("old");
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->size(), 36u);
    QxNameRandom too_long(Rows{{letters(10), letters(9)}, {letters(10), letters(9)}});
    EXPECT_FALSE(too_long.GetRandName("old").has_value());
}

TEST(SystemInfoTest, DescribesTheMachineOnceInTheFixedOrder) {
    std::string info = QxSystemInfo::GetInfo();
    const char* keys[] = {"deviceModel=", "&deviceName=", "&deviceUI=", "&gpuID=",  "&gpuName=",
                          "&gpuVID=",     "&gpuVer=",     "&gpuMem=",   "&gpuPFR=", "&gpuSL=",
                          "&cpuCount=",   "&sysMem=",     "&OS=",       "&dpi=",    "&screenSize="};
    size_t at = 0;
    for (const char* key : keys) {
        size_t found = info.find(key, at);
        // Has to stop the test: npos + 1 wraps to 0, and the next search would start over.
        ASSERT_NE(found, std::string::npos) << key;
        // Each search starts behind the previous hit, so finding all keys also proves their order.
        at = found + 1;
    }
    EXPECT_EQ(info.rfind("x"), info.size() - 2);  // "...&screenSize=0x0"
    EXPECT_EQ(QxSystemInfo::GetInfo(), info);
}

}  // namespace
