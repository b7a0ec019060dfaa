#pragma once

#include <vector>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"
#include "local_data.h"
#include "screens/common/reward_ad_gate.h"

namespace engine::ui {
class Grid;
class Label;
}  // namespace engine::ui

namespace screens {

class ShopPage;

// The shop (window 10006, high layer): the shop's items on three tabs (skins, weapons, caps),
// each cell showing whether its item is locked, for sale, bought or equipped; and gems for
// watching a rewarded advertisement ("AdBtn", the amount in "AdBtn/GemLabel"), paid out
// through the coin burst. Its layout, below the sliding panel "BodyGo": the tabs under
// "Pages" (ShopPage, in child order; the first is shown on opening), the hidden cell template
// "ItemSlot", the grids "SkinBody/SkinGrid", "WeaponBody/WeaponGrid" and "CapBody/CapGrid"
// (each grid's parent is its tab's body) and "CloseBtn". Every opening rebuilds the cells from
// the store; a cell is named by its item id. While the advertisement is pending the window
// takes no other choice, and its result is dropped once the window is hidden. Main thread only.
class QxShopWindow : public core::QxBaseWindow {
  public:
    std::vector<engine::Handle<ShopPage>> PageList;
    engine::Handle<engine::SceneObject> ItemSlot;
    engine::Handle<engine::ui::Grid> SkinGrid;
    engine::Handle<engine::ui::Grid> WeaponGrid;
    engine::Handle<engine::ui::Grid> CapGrid;
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::SceneObject> AdBtn;
    engine::Handle<engine::SceneObject> BodyGo;
    engine::Handle<engine::ui::Label> GemLabel;
    engine::Handle<ShopPage> mCurrPage;

    // Arguments are ignored: slides the panel in, rebuilds every cell and shows the first tab.
    void Open(const core::QxWindowArgs& args) override;
    // Shows the tab's page; nothing when it is already shown.
    void OnClickPage(ShopPage* page);
    void OnClickClose(engine::SceneObject* go);
    void OnClickAd(engine::SceneObject* go);
    bool AdPending() const { return m_ad.Pending(); }

  private:
    void Awake() override;
    void OnDisable() override;
    void OnAdFinish(bool isSuccess);
    // Fills the grid with cells of the kind: unlocked items first, among them bought ones
    // first, otherwise in the configuration's order.
    void FillPage(LocalDataProto::ItemType type, engine::ui::Grid* grid);
    void Closed();

    RewardAdGate m_ad;
};

}  // namespace screens
