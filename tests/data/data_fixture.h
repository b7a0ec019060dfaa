/*
 * Gives a test its own temporary folder, a save store opened there and an empty configuration to
 * fill row by row with the Add helpers. Start() passes that configuration to the tables and then
 * fetches the progress manager, so rows are added before it is called. The managers are singletons
 * that reach the store through a raw pointer, while the fixture owns it; they are therefore
 * released before the store is closed or replaced.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "data/qx_user_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
#include "tests/support/unique_temp_dir.h"

namespace data_test {

namespace ldp = ::LocalDataProto;

// A fresh data folder with its own store, and a configuration built by the test. Restart()
// drops the managers and reopens the store, as a new process would.
class DataFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = test_support::UniqueTempDir("qx_data_test_");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::app_paths::SetDataPath(folder_);
        info_ = std::make_shared<ldp::QxLocalGameInfo>();
        OpenStore();
    }
    void TearDown() override {
        // The managers go while the store is still open, and the static store pointers are cleared
        // before reset() destroys the object they refer to.
        ReleaseManagers();
        data::QxLocalDataMgr::UseStore(nullptr);
        data::QxUserDataMgr::UseStore(nullptr);
        store_.reset();
        engine::CloseSharedStorage();
        engine::app_paths::SetDataPath({});
        std::filesystem::remove_all(folder_);
    }
    void OpenStore() {
        std::string error;
        store_ = engine::StorageDb::Open(folder_ / "save.db", &error);
        // A failed open ends only this function, before the managers are given the store; the
        // caller itself goes on.
        ASSERT_NE(store_, nullptr) << error;
        data::QxLocalDataMgr::UseStore(store_.get());
        data::QxUserDataMgr::UseStore(store_.get());
    }
    static void ReleaseManagers() {
        data::QxLocalDataMgr::Release();
        data::QxUserDataMgr::Release();
        data::QxLocalGameDataMgr::Release();
    }
    // Hands the configuration to the tables and makes the progress manager.
    data::QxLocalDataMgr& Start() {
        // The tables come first because a first start builds the new save from them.
        data::QxLocalGameDataMgr::GetInstance().Init(info_);
        return data::QxLocalDataMgr::GetInstance();
    }
    data::QxLocalDataMgr& Restart() {
        // Use the reference returned here: one taken earlier belongs to a released manager. The
        // configuration in info_ is kept, so only saved state is put to the test.
        ReleaseManagers();
        store_.reset();
        OpenStore();
        return Start();
    }

    void AddSetting(const std::string& key, const std::string& value) {
        auto row = std::make_unique<ldp::QxLocalSetting>();
        row->set_mType(key);
        row->set_mContent(value);
        info_->mSettingInfoList().push_back(std::move(row));
    }
    // With chestDraw left at 0 the item is no candidate for the chest prize.
    void AddShopItem(int32_t id, ldp::ItemType type, int32_t chestDraw = 0) {
        auto row = std::make_unique<ldp::QxLocalShopItemInfo>();
        row->set_mItemId(id);
        row->set_mItemType(type);
        row->set_mChestDraw(chestDraw);
        info_->mShopItemInfoList().push_back(std::move(row));
    }
    void AddLevels(int count) {
        // Numbering starts at 1 so that a row's mLv equals its position in the list; row 4, for
        // example, gets speed 1.4.
        for (int i = 1; i <= count; ++i) {
            auto row = std::make_unique<ldp::QxLocalLevelInfo>();
            row->set_mLv(i);
            row->set_mSpeed(1.0f + 0.1f * static_cast<float>(i));
            info_->mLevelInfoList().push_back(std::move(row));
        }
    }

    std::filesystem::path folder_;
    std::unique_ptr<engine::StorageDb> store_;
    std::shared_ptr<ldp::QxLocalGameInfo> info_;
};

}  // namespace data_test
