#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "data/qx_game_const.h"
#include "engine/host/scripted_host.h"
#include "engine/ui/atlas.h"
#include "engine/ui/atlas_file.h"
#include "engine/ui/sprite.h"
#include "screen_fixture.h"

namespace reward_test {

namespace ldp = ::LocalDataProto;
using core::QxWindowID;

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
        core::Messenger::RemoveListener<core::QxMacro::FACADE_CHANGE>(this, &ProgressEar::OnFacade);
    }
};

// Stands in for the window that opens a reward screen and waits for it: counts the calls of
// its callback.
struct Opener : engine::Component {
    int finished = 0;
    void Finish() { ++finished; }
    engine::Callback<> Callback() { return {this, &Opener::Finish}; }
};

// The screens' fixture with the shipped atlases, an opener to call back, shop rows, and
// advertisements that can be held until the test gives their result.
class RewardScreenTest : public screens_test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::ui::LoadAtlasFolder(resources, "Atlases", engine::ui::AtlasLibrary::Global());
        opener = scene.CreateObject("Opener")->AddComponent<Opener>();
    }
    void TearDown() override {
        engine::host::Install(nullptr);
        ScreenTest::TearDown();
    }

    data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }
    // The progress as the save holds it: the manager made anew from the store.
    data::QxLocalDataMgr& Saved() {
        data::QxLocalDataMgr::Release();
        return data::QxLocalDataMgr::GetInstance();
    }

    void AddShopItem(int32_t id, ldp::ItemType type, int32_t chestDraw = 0) {
        auto row = std::make_unique<ldp::QxLocalShopItemInfo>();
        row->set_mItemId(id);
        row->set_mItemType(type);
        row->set_mChestDraw(chestDraw);
        info_->mShopItemInfoList().push_back(std::move(row));
    }
    void AddPrices(const std::vector<int32_t>& prices) {
        for (int32_t price : prices) {
            auto row = std::make_unique<ldp::QxLocalItemUnlockPrice>();
            row->set_mNeedUnlockItemId(price);
            info_->mUnLockPriceList().push_back(std::move(row));
        }
    }

    // Advertisements wait, as on the device, until FinishAdvert delivers their result.
    void HoldAdverts() {
        host_ = std::make_shared<engine::host::ScriptedHost>();
        host_->bool_answers["IsReadyRewardAd"] = true;
        host_->void_methods = {"PlayRewardAd"};
        engine::host::Install(host_);
    }
    // The rewarded advertisements asked for since HoldAdverts.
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

    template <class W>
    W* Normal(QxWindowID id) const {
        return dynamic_cast<W*>(mgr->GetWindow(static_cast<int>(id)));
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

    Opener* opener = nullptr;
    std::shared_ptr<engine::host::ScriptedHost> host_;
};

}  // namespace reward_test
