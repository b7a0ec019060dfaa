/*
 * Gives screen tests a small running game around one scene, with its own save folder and virtual
 * clock. SetUp registers the components, opens the save store, loads the English texts and creates
 * the UI root, but leaves the configuration empty. A test first adds rows to the shared info_,
 * then calls Start(), and after that opens windows, taps them, plays frames and reads the widgets
 * back. Much of what SetUp changes is process-wide, so TearDown has to undo it before the next
 * test.
 */
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "core/framework/core_components.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/localization.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget_collider.h"
#include "engine/virtual_clock_driver.h"
#include "local_data.h"
#include "platform/http/http_mgr.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "screens/screen_components.h"
#include "tests/support/unique_temp_dir.h"
#include "tests/support/window_test_helpers.h"

namespace screens_test {

namespace ldp = ::LocalDataProto;
using core::QxWindowID;

// With QX_SOURCE_DIR unset, paths are relative to the working directory, so the tests must then be
// run from the source root to find "assets/Resources".
inline std::filesystem::path SourceDir() {
    const char* root = std::getenv("QX_SOURCE_DIR");
    return std::filesystem::path(root != nullptr ? root : ".");
}

// Counts the ADD_GEM broadcasts and keeps the balances they carry.
struct GemEar {
    std::vector<int32_t> balances;
    void OnGem(int32_t v) { balances.push_back(v); }
    // The listener is registered under this object's address, so keep the ear where it was
    // constructed; the destructor removes the same pair of object and method.
    GemEar() { core::Messenger::AddListener<core::QxMacro::ADD_GEM>(this, &GemEar::OnGem); }
    ~GemEar() { core::Messenger::RemoveListener<core::QxMacro::ADD_GEM>(this, &GemEar::OnGem); }
};

// One row of a prize table.
struct Reward {
    int32_t item;
    int32_t amount;
    int32_t weight;
};

// The game's screens as a player meets them: the UI root with the shipped templates and the
// English table, the game's registrations, a fresh save in a per-test folder, a configuration
// the test builds, the advertisement manager (off-device adverts succeed) and the virtual clock.
// Start() hands the configuration to the tables and makes the save.
class ScreenTest : public ::testing::Test {
  protected:
    // A derived SetUp must call this one first, because mgr, info_ and the store do not exist
    // before it. Start() is left to the test so that rows can still be added.
    void SetUp() override {
        engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
        core::RegisterCoreComponents(registry);
        engine::RegisterEngineComponents(registry);
        screens::RegisterScreenComponents(registry);

        folder_ = test_support::UniqueTempDir("qx_screens_test_");
        // Leftovers under the same name would otherwise be opened as the save; removing a folder
        // that does not exist is not an error.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::app_paths::SetDataPath(folder_);
        std::string error;
        store_ = engine::StorageDb::Open(folder_ / "save.db", &error);
        // On failure the rest of this function is skipped; gtest then leaves out the test body but
        // still runs TearDown.
        ASSERT_NE(store_, nullptr) << error;
        // The manager gets a plain pointer while store_ keeps the ownership, so TearDown detaches
        // it before closing the store.
        data::QxLocalDataMgr::UseStore(store_.get());
        info_ = std::make_shared<ldp::QxLocalGameInfo>();

        // A file that cannot be opened raises no error here: the text stays empty, and the tests
        // see it only through missing translations.
        std::ifstream english(SourceDir() / "assets/Resources/Localization/English.txt");
        std::stringstream text;
        text << english.rdbuf();
        engine::ui::Localization::Set("English",
                                      engine::ui::ParseKeyValueTable(text.str()).entries);
        engine::ui::Localization::SetLanguage("English");

        mgr = core::QxUIWindowMgr::CreateUIRoot(scene);
        mgr->SetResources(&resources);
        scene.CreateObject("QxSdkMgr")->AddComponent<platform::QxSdkMgr>();
        // The lambda asks for the save manager when it is called, not now, so setting it does not
        // itself create the save ahead of Start().
        platform::HttpMgr::SetUidSource(
            [] { return data::QxLocalDataMgr::GetInstance().GetUid(); });
    }

    // The scene and its windows are still alive here; they are destroyed with the fixture's
    // members, after this function.
    void TearDown() override {
        // The source goes first, so that no request can reach the save manager through it once
        // that is released.
        platform::HttpMgr::SetUidSource({});
        // The advert mode is static and a test may have switched it to Fail, which would carry
        // over into the next test.
        platform::QxSdkMgr::SetOffDeviceAds(platform::OffDeviceAds::Succeed);
        // Both managers are released while the store is still open; only then is it detached and
        // closed.
        data::QxLocalDataMgr::Release();
        data::QxLocalGameDataMgr::Release();
        data::QxLocalDataMgr::UseStore(nullptr);
        store_.reset();
        engine::CloseSharedStorage();
        engine::app_paths::SetDataPath({});
        engine::ui::Localization::Reset();
        // The folder goes last, after the storage in it is closed, since some platforms refuse to
        // delete open files.
        std::filesystem::remove_all(folder_);
    }

    // Call it after the Add functions: the tables get info_ before the save manager is asked for.
    // The returned reference holds until TearDown releases the manager.
    data::QxLocalDataMgr& Start() {
        data::QxLocalGameDataMgr::GetInstance().Init(info_);
        return data::QxLocalDataMgr::GetInstance();
    }

    // Configuration rows.
    void AddSetting(const std::string& key, const std::string& value) {
        // Values are text even for numbers and lists, such as "200" or "1001;2001;3001". A key
        // added twice gives two rows, as nothing is checked here.
        auto row = std::make_unique<ldp::QxLocalSetting>();
        row->set_mType(key);
        row->set_mContent(value);
        info_->mSettingInfoList().push_back(std::move(row));
    }
    // Rows keep the order of `rewards`; an empty vector still adds a table with this id and no
    // rows.
    void AddRewardTable(int32_t id, const std::vector<Reward>& rewards) {
        auto table = std::make_unique<ldp::QxLocalPassRewardInfo>();
        table->set_mRewardId(id);
        for (const Reward& r : rewards) {
            auto row = std::make_unique<ldp::QxLocalPassRewardInfo::RewardInfo>();
            row->set_mItemId(r.item);
            row->set_mItemNum(r.amount);
            row->set_mWeight(r.weight);
            table->mRewardIdList().push_back(std::move(row));
        }
        info_->mPassRewardInfoList().push_back(std::move(table));
    }
    std::shared_ptr<ldp::QxLocalRedPacketInfo> AddGoods(int32_t id, const std::string& title,
                                                        int32_t cost,
                                                        std::vector<int32_t> conditions = {}) {
        // The list inside info_ owns the row. The returned pointer shares ownership of info_ as a
        // whole, so holding it keeps the configuration alive, and a test can go on setting fields
        // through it.
        auto row =
            std::shared_ptr<ldp::QxLocalRedPacketInfo>(info_, &info_->mRedPacketInfoList().Add());
        row->set_mGoodsId(id);
        row->set_mTitleContent(title);
        row->set_mCostCount(cost);
        row->mExchangeCondition() = std::move(conditions);
        return row;
    }
    void AddQuest(int32_t id, ldp::QxLocalQuestInfo::QuestType type, const std::string& condition,
                  int32_t number, int32_t drop = 0, int32_t dropNum = 0) {
        auto row = std::make_unique<ldp::QxLocalQuestInfo>();
        row->set_mQuestID(id);
        row->set_mQuestType(type);
        // The description is built from the id, so quest 7 reads "quest 7" and a test can tell
        // rows apart by their text.
        row->set_mQuestDesc("quest " + std::to_string(id));
        row->set_mConditionType(condition);
        row->set_mConditionArgsNum(number);
        row->set_mQuestDropId(drop);
        row->set_mDropNum(dropNum);
        info_->mQuestInfoList().push_back(std::move(row));
    }

    // What the player sees and does.
    bool Shown(QxWindowID id) const { return window_test::Shown(*mgr, id); }
    std::string Text(QxWindowID id, const char* path) const { return window_test::Text(id, path); }
    bool Tap(QxWindowID id, const char* path) { return window_test::Tap(driver, id, path); }
    void RunSeconds(double s) { window_test::RunSeconds(driver, s); }
    engine::SceneObject* Widget(QxWindowID id, const char* path) const {
        return core::QxFindWindowWidget(id, path);
    }
    template <class W>
    W* High(QxWindowID id) const {
        // A window of another class gives null just as no window does, so check the result before
        // use.
        return dynamic_cast<W*>(mgr->GetHighPriorityWindow(id));
    }
    // Plays frames until `done` holds or five seconds of wall time pass (the web API's replies
    // come from another thread); returns whether it holds.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the first frame, so one that already holds plays none. It
        // is called repeatedly and should have no side effects.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            driver.Step();
            // The pause leaves the other thread time to work; with it, no more than about 5000
            // frames fit into the five seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met by the last frame still counts after the deadline.
        return done();
    }
    // The tips window's text while it is shown, else "".
    std::string Tip() const {
        return Shown(QxWindowID::E_WINDOW_TIPS_WINDOW)
                   ? Text(QxWindowID::E_WINDOW_TIPS_WINDOW, "ContentLabel")
                   : "";
    }
    static std::string Localized(const char* key) { return engine::ui::Localization::Get(key); }
    // Whether the widget's touch box is on.
    bool Touchable(QxWindowID id, const char* path) const {
        // False also stands for a missing widget or one without a collider, so a mistyped path
        // looks the same as a touch box that is off.
        engine::SceneObject* o = Widget(id, path);
        auto* box = o != nullptr ? o->GetComponent<engine::ui::WidgetCollider>() : nullptr;
        return box != nullptr && box->enabled();
    }

    engine::Resources resources{SourceDir() / "assets/Resources",
                                engine::ComponentRegistry::Global()};
    // Members are destroyed in reverse order: the driver goes before the scene it refers to, and
    // the scene before the resources.
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    // Not owned; it is set in SetUp and is null until then.
    core::QxUIWindowMgr* mgr = nullptr;
    std::shared_ptr<ldp::QxLocalGameInfo> info_;

  private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::StorageDb> store_;
};

}  // namespace screens_test
