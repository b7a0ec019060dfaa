#include <gtest/gtest.h>

#include <string>

#include "core/utils/qx_name_random.h"
#include "core/utils/qx_system_info.h"

using namespace core;

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(NameRandomTest, JoinsTheStartOfOneRowToTheEndOfAnother) {
    QxNameRandom names(Rows{{"Sun", "ny"}, {"Moon", "light"}});
    for (int i = 0; i < 20; ++i) {
        auto name = names.GetRandName("");
        ASSERT_TRUE(name.has_value());
        EXPECT_TRUE(*name == "Sunlight" || *name == "Moonny") << *name;
    }
    auto other = names.GetRandName("Sunlight");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(*other, "Moonny");
}

TEST(NameRandomTest, GivesNothingWhenNoNameCanBeMade) {
    EXPECT_FALSE(QxNameRandom(Rows{{"Only", "One"}}).GetRandName("").has_value());
    EXPECT_FALSE(QxNameRandom(Rows{}).GetRandName("").has_value());
    // Rows without a second field cannot end a name.
    EXPECT_FALSE(QxNameRandom(Rows{{"A"}, {"B"}}).GetRandName("").has_value());
    // Longer than 18 characters is refused when replacing a name.
    QxNameRandom long_names(Rows{{"Abcdefghij", "Klmnopqrst"}, {"Uvwxyzabcd", "Efghijklmn"}});
    EXPECT_FALSE(long_names.GetRandName("old").has_value());
}

TEST(SystemInfoTest, DescribesTheMachineOnceInTheFixedOrder) {
    std::string info = QxSystemInfo::GetInfo();
    const char* keys[] = {"deviceModel=", "&deviceName=", "&deviceUI=", "&gpuID=",  "&gpuName=",
                          "&gpuVID=",     "&gpuVer=",     "&gpuMem=",   "&gpuPFR=", "&gpuSL=",
                          "&cpuCount=",   "&sysMem=",     "&OS=",       "&dpi=",    "&screenSize="};
    size_t at = 0;
    for (const char* key : keys) {
        size_t found = info.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found + 1;
    }
    EXPECT_EQ(info.rfind("x"), info.size() - 2);  // "...&screenSize=0x0"
    EXPECT_EQ(QxSystemInfo::GetInfo(), info);
}

}  // namespace
