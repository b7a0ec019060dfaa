#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "core/framework/core_components.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/host/scripted_host.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/atlas.h"
#include "engine/ui/atlas_file.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "engine/virtual_clock_driver.h"
#include "local_data.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "screens/reward/reward_components.h"
#include "screens/shop/shop_components.h"
#include "tests/support/unique_temp_dir.h"
#include "tests/support/window_test_helpers.h"

namespace reward_test {

namespace ldp = ::LocalDataProto;
using core::QxWindowID;

inline std::filesystem::path SourceDir() {
    const char* root = std::getenv("QX_SOURCE_DIR");
    return std::filesystem::path(root != nullptr ? root : ".");
}

// What the bus says about the player's progress while it lives.
struct ProgressEar {
    std::vector<int32_t> gems;       // balances of ADD_GEM
    std::vector<int32_t> purchases;  // PURCHASE_ITEM
    std::vector<std::pair<ldp::ItemType, int32_t>> facades;
    void OnGem(int32_t v) { gems.push_back(v); }
    void OnPurchase(int32_t v) { purchases.push_back(v); }
    void OnFacade(ldp::ItemType t, int32_t id) { facades.emplace_back(t, id); }
    ProgressEar() {
        core::Messenger::AddListener<core::QxMacro::ADD_GEM>(this, &ProgressEar::OnGem);
        core::Messenger::AddListener<core::QxMacro::PURCHASE_ITEM>(this, &ProgressEar::OnPurchase);
        core::Messenger::AddListener<core::QxMacro::FACADE_CHANGE>(this, &ProgressEar::OnFacade);
    }
    ~ProgressEar() {
        core::Messenger::RemoveListener<core::QxMacro::ADD_GEM>(this, &ProgressEar::OnGem);
        core::Messenger::RemoveListener<core::QxMacro::PURCHASE_ITEM>(this,
                                                                      &ProgressEar::OnPurchase);
        core::Messenger::RemoveListener<core::QxMacro::FACADE_CHANGE>(this,
                                                                      &ProgressEar::OnFacade);
    }
};

// Stands in for the window that opens a reward screen and waits for it: counts the calls of
// its callback.
struct Opener : engine::Component {
    int finished = 0;
    void Finish() { ++finished; }
    engine::Callback<> Callback() { return {this, &Opener::Finish}; }
};

// The reward and shop screens as a player meets them: the UI root with the shipped window
// templates, atlases and English table, the game's registrations, a fresh save in a per-test
// folder, a configuration the test builds, the advertisement manager (off-device advertisements
// succeed at once, unless HoldAdverts() makes them wait for the test) and the virtual clock.
// Start() hands the configuration to the tables and makes the save.
class RewardScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
        core::RegisterCoreComponents(registry);
        engine::RegisterEngineComponents(registry);
        screens::RegisterRewardComponents(registry);
        screens::RegisterShopComponents(registry);

        folder_ = test_support::UniqueTempDir("qx_reward_test_");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::app_paths::SetDataPath(folder_);
        std::string error;
        store_ = engine::StorageDb::Open(folder_ / "save.db", &error);
        ASSERT_NE(store_, nullptr) << error;
        data::QxLocalDataMgr::UseStore(store_.get());
        info_ = std::make_shared<ldp::QxLocalGameInfo>();

        std::ifstream english(SourceDir() / "assets/Resources/Localization/English.txt");
        std::stringstream text;
        text << english.rdbuf();
        engine::ui::Localization::Set("English",
                                      engine::ui::ParseKeyValueTable(text.str()).entries);
        engine::ui::Localization::SetLanguage("English");
        engine::ui::LoadAtlasFolder(shipped, "Atlases", engine::ui::AtlasLibrary::Global());

        mgr = core::QxUIWindowMgr::CreateUIRoot(scene);
        mgr->SetResources(&shipped);
        scene.CreateObject("QxSdkMgr")->AddComponent<platform::QxSdkMgr>();
        opener = scene.CreateObject("Opener")->AddComponent<Opener>();
    }

    void TearDown() override {
        engine::host::Install(nullptr);
        platform::QxSdkMgr::SetOffDeviceAds(platform::OffDeviceAds::Succeed);
        data::QxLocalDataMgr::Release();
        data::QxLocalGameDataMgr::Release();
        data::QxLocalDataMgr::UseStore(nullptr);
        store_.reset();
        engine::CloseSharedStorage();
        engine::app_paths::SetDataPath({});
        engine::ui::Localization::Reset();
        std::filesystem::remove_all(folder_);
    }

    data::QxLocalDataMgr& Start() {
        data::QxLocalGameDataMgr::GetInstance().Init(info_);
        return data::QxLocalDataMgr::GetInstance();
    }
    data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }

    // Configuration rows.
    void AddSetting(const std::string& key, const std::string& value) {
        auto row = std::make_shared<ldp::QxLocalSetting>();
        row->set_mType(key);
        row->set_mContent(value);
        info_->mSettingInfoList().push_back(row);
    }
    void AddShopItem(int32_t id, ldp::ItemType type, int32_t chestDraw = 0) {
        auto row = std::make_shared<ldp::QxLocalShopItemInfo>();
        row->set_mItemId(id);
        row->set_mItemType(type);
        row->set_mChestDraw(chestDraw);
        info_->mShopItemInfoList().push_back(row);
    }
    void AddPrices(const std::vector<int32_t>& prices) {
        for (int32_t price : prices) {
            auto row = std::make_shared<ldp::QxLocalItemUnlockPrice>();
            row->set_mNeedUnlockItemId(price);
            info_->mUnLockPriceList().push_back(row);
        }
    }

    // Advertisements wait, as on the device, until FinishAdvert delivers their result.
    void HoldAdverts() {
        host_ = std::make_shared<engine::host::ScriptedHost>();
        host_->bool_answers["IsReadyRewardAd"] = true;
        host_->void_methods = {"PlayRewardAd"};
        engine::host::Install(host_);
    }
    // The number of rewarded advertisements asked for since HoldAdverts.
    int AdvertsAsked() const {
        int asked = 0;
        for (const std::string& call : host_->calls) {
            asked += call == "PlayRewardAd" ? 1 : 0;
        }
        return asked;
    }
    void FinishAdvert(bool earned) {
        host_->DeliverAdResult(earned ? "RewardedSuccessful" : "RewardedFail");
    }

    // What the player sees and does.
    template <class W>
    W* Normal(QxWindowID id) const {
        return dynamic_cast<W*>(mgr->GetWindow(static_cast<int>(id)));
    }
    template <class W>
    W* High(QxWindowID id) const {
        return dynamic_cast<W*>(mgr->GetHighPriorityWindow(id));
    }
    bool Shown(QxWindowID id) const { return window_test::Shown(*mgr, id); }
    std::string Text(QxWindowID id, const char* path) const { return window_test::Text(id, path); }
    bool Tap(QxWindowID id, const char* path) { return window_test::Tap(driver, id, path); }
    void RunSeconds(double s) { window_test::RunSeconds(driver, s); }
    engine::SceneObject* Widget(QxWindowID id, const char* path) const {
        return core::QxFindWindowWidget(id, path);
    }
    // True when the widget at `path` is shown on screen.
    bool Visible(QxWindowID id, const char* path) const {
        engine::SceneObject* o = Widget(id, path);
        return o != nullptr && o->active_in_hierarchy();
    }
    std::string SpriteName(QxWindowID id, const char* path) const {
        engine::SceneObject* o = Widget(id, path);
        auto* sprite = o != nullptr ? o->GetComponent<engine::ui::Sprite>() : nullptr;
        return sprite != nullptr ? sprite->spriteName() : "<none>";
    }

    engine::Resources shipped{SourceDir() / "assets/Resources", engine::ComponentRegistry::Global()};
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    core::QxUIWindowMgr* mgr = nullptr;
    Opener* opener = nullptr;
    std::shared_ptr<ldp::QxLocalGameInfo> info_;
    std::shared_ptr<engine::host::ScriptedHost> host_;
    std::unique_ptr<engine::StorageDb> store_;

  private:
    std::filesystem::path folder_;
};

}  // namespace reward_test
