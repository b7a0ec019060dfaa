#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "data/data_bootstrap.h"
#include "data_fixture.h"

namespace data_test {
namespace {

class Bootstrap : public DataFixture {
  protected:
    // A configuration file in the data folder, which takes precedence over the shipped one.
    void PlaceConfig(const std::string& bytes) {
        std::filesystem::create_directories(folder_ / "Config");
        const auto path = folder_ / "Config" / "GameInfo.pb";
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

TEST_F(Bootstrap, FreshDataFolderLoadsTheShippedConfigurationAndCreatesTheSave) {
    std::string error;
    ASSERT_TRUE(data::LoadGameData(&error)) << error;
    EXPECT_GE(data::QxLocalGameDataMgr::GetInstance().GetGameInfo().mLevelInfoList().size(), 12u);
    EXPECT_EQ(data::QxLocalDataMgr::GetInstance().GetLevel(), 1);
    EXPECT_TRUE(store_->HasRecord("BaseData"));
    EXPECT_TRUE(store_->HasRecord("ShopItemData"));
}

struct BadFile {
    const char* name;
    std::string bytes;
    const char* says;
};

class BadConfiguration : public Bootstrap, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadConfiguration, StopsStartUpNamingTheFileAndWritesNoSave) {
    PlaceConfig(GetParam().bytes);
    std::string error;
    EXPECT_FALSE(data::LoadGameData(&error));
    EXPECT_NE(error.find(folder_.string()), std::string::npos) << error;
    EXPECT_NE(error.find("/Config/GameInfo.pb"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_FALSE(store_->HasRecord("BaseData"));
    EXPECT_TRUE(data::QxLocalGameDataMgr::GetInstance().GetGameInfo().mLevelInfoList().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfiguration,
    ::testing::Values(BadFile{"Empty", "", "not playable"},
                      BadFile{"Garbage", std::string("\xff\xff\xff\xff\xff\xff", 6), "decode"},
                      BadFile{"Truncated", std::string("\x4b", 1), "decode"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bootstrap, MissingFileStopsStartUp) {
    const auto assets = folder_ / "assets";
    std::filesystem::create_directories(assets / "StreamingAssets");
    ::setenv("QX_ASSETS_DIR", assets.c_str(), 1);
    std::string error;
    const bool loaded = data::LoadGameData(&error);
    ::unsetenv("QX_ASSETS_DIR");
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("GameInfo.pb' is missing"), std::string::npos) << error;
    EXPECT_FALSE(store_->HasRecord("BaseData"));
}

// The account and the password come back at the next start; the password only ever sealed:
// without its key file it is not read, and no byte of the store holds it in the clear.
TEST_F(Bootstrap, PreferencesKeepThePasswordSealed) {
    auto& prefs = data::QxUserDataMgr::GetInstance();
    prefs.SaveUserAccount("player1");
    prefs.SaveUserPassword("s3cret");
    prefs.SaveMusicVolumeSize(0.25f);
    prefs.SaveAutuBattle(true);
    EXPECT_EQ(prefs.GetUserPassword(), "s3cret");
    ReleaseManagers();
    store_.reset();
    OpenStore();
    auto& again = data::QxUserDataMgr::GetInstance();
    EXPECT_EQ(again.GetMusicVolumeSize(), 0.25f);
    EXPECT_FALSE(again.GetIsAutoBattle());  // stored, not loaded
    EXPECT_EQ(store_->GetFloat("BattleAuto"), 1.0f);
    EXPECT_EQ(store_->GetString("UserAccount"), "player1");
    EXPECT_EQ(again.GetUserAccount(), "player1");
    EXPECT_EQ(again.GetUserPassword(), "s3cret");
    EXPECT_EQ(store_->GetString("UserPassword").value_or("").rfind("v1:", 0), 0u);
    // No table of the file holds the password.
    std::ifstream file(folder_ / "save.db", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
    EXPECT_NE(bytes.find("player1"), std::string::npos);

    // The store without its key file (copied elsewhere, say) gives no password.
    ReleaseManagers();
    std::filesystem::remove(folder_ / "credential.key");
    EXPECT_EQ(data::QxUserDataMgr::GetInstance().GetUserPassword(), "");
    EXPECT_EQ(data::QxUserDataMgr::GetInstance().GetUserAccount(), "player1");
}

}  // namespace
}  // namespace data_test
