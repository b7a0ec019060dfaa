/*
 * Rebuilds three grids of item cells at every opening and lets a row of tabs choose which grid's
 * body is visible. Awake finds the widgets and gives each tab OnClickPage as its callback; Open
 * empties the grids, fills them through FillPage and then selects the first tab by the same path
 * as a tap. The gate m_ad is shared by the handlers: while it is pending, tab changes and closing
 * are refused. A finished advertisement leads to OnAdFinish, which opens the window that receives
 * the reward amount.
 */
#include "screens/shop/qx_shop_window.h"

#include <algorithm>
#include <string>

#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/transform.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "screens/common/body_tweens.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"
#include "screens/shop/shop_item_slot.h"
#include "screens/shop/shop_page.h"

namespace screens {

namespace {

using LocalDataProto::ItemType;

// Null when the grid was not found or no longer exists; BodyOf passes that null on instead of
// reading a parent from it.
engine::SceneObject* ObjectOf(const engine::Handle<engine::ui::Grid>& grid) {
    return grid.Get() != nullptr ? &grid.Get()->object() : nullptr;
}

// The page body that a grid fills.
engine::SceneObject* BodyOf(const engine::Handle<engine::ui::Grid>& grid) {
    engine::SceneObject* object = ObjectOf(grid);
    return object != nullptr ? object->parent() : nullptr;
}

}  // namespace

void QxShopWindow::Awake() {
    BodyGo = ChildOf(object(), "BodyGo");
    ItemSlot = ChildOf(object(), "BodyGo/ItemSlot");
    SkinGrid = PartOf<engine::ui::Grid>(object(), "BodyGo/SkinBody/SkinGrid");
    WeaponGrid = PartOf<engine::ui::Grid>(object(), "BodyGo/WeaponBody/WeaponGrid");
    CapGrid = PartOf<engine::ui::Grid>(object(), "BodyGo/CapBody/CapGrid");
    CloseBtn = ChildOf(object(), "BodyGo/CloseBtn");
    AdBtn = ChildOf(object(), "BodyGo/AdBtn");
    GemLabel = PartOf<engine::ui::Label>(object(), "BodyGo/AdBtn/GemLabel");
    PageList.clear();
    if (engine::SceneObject* pages = object().FindChild("BodyGo/Pages")) {
        for (engine::SceneObject* child : pages->children()) {
            // Children of "Pages" without a ShopPage are passed over, so they neither get a
            // callback nor count as the first tab.
            if (ShopPage* page = child->GetComponent<ShopPage>()) {
                page->mClickBack = {this, &QxShopWindow::OnClickPage};
                PageList.push_back(engine::HandleOf(page));
            }
        }
    }
    OnClick(CloseBtn.Get(), this, &QxShopWindow::OnClickClose);
    OnClick(AdBtn.Get(), this, &QxShopWindow::OnClickAd);
}

void QxShopWindow::OnDisable() {
    m_ad.Drop();
}

void QxShopWindow::Open(const core::QxWindowArgs&) {
    // Has to come before the OnClickPage call below, which returns early while an advertisement is
    // pending and would leave no tab selected.
    m_ad.Drop();
    if (engine::ui::Label* label = GemLabel.Get()) {
        label->SetText(std::to_string(data::QxGameConst::ShopEarnGemsNum));
    }
    SlideBodyIn(BodyGo.Get());
    // Every page shown while it fills, so that its new cells wake and listen at once; the
    // first tab then shows its own page only.
    for (const auto* grid : {&SkinGrid, &WeaponGrid, &CapGrid}) {
        SetShown(BodyOf(*grid), true);
        // FillPage only appends, so the cells of the previous opening must go first or each item
        // would appear twice.
        ClearRows(ObjectOf(*grid));
    }
    FillPage(ItemType::Skin, SkinGrid.Get());
    FillPage(ItemType::Weapon, WeaponGrid.Get());
    FillPage(ItemType::Cap, CapGrid.Get());
    // OnClickPage ignores the tab that is already current. Without this reset, reopening the shop
    // on the first tab would skip the selection and leave all three bodies shown.
    mCurrPage = {};
    if (!PageList.empty()) {
        OnClickPage(PageList.front().Get());
    }
}

void QxShopWindow::FillPage(ItemType type, engine::ui::Grid* grid) {
    if (grid == nullptr) {
        return;
    }
    const data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    auto rows = data::QxLocalGameDataMgr::GetInstance().GetShopItemInfoByType(type);
    // Stable: items equal in both keys keep the configuration's order at every opening.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        // Example: the configuration lists A locked, B unlocked, C unlocked and bought, D
        // unlocked. C comes first as the bought one, B and D keep their order, and A goes last: C,
        // B, D, A.
        const bool aUnlocked = progress.IsUnLockItem(a->mItemId());
        const bool bUnlocked = progress.IsUnLockItem(b->mItemId());
        if (aUnlocked != bUnlocked) {
            return aUnlocked;
        }
        // Two items in the same state give false in both directions, as a strict ordering must;
        // that is what makes the sort treat them as equal.
        return progress.IsPurchaseItem(a->mItemId()) && !progress.IsPurchaseItem(b->mItemId());
    });
    for (const auto& row : rows) {
        engine::SceneObject* cell = AddRow(ItemSlot.Get(), &grid->object());
        ShopItemSlot* slot = cell != nullptr ? cell->GetComponent<ShopItemSlot>() : nullptr;
        // A row whose cell could not be made, or has no ShopItemSlot, is skipped and the remaining
        // rows are still filled.
        if (slot == nullptr) {
            continue;
        }
        cell->SetName(std::to_string(row->mItemId()));
        slot->Init(row);
    }
    // Laid out once, after the last cell is in place, rather than after each one.
    grid->Reposition();
}

void QxShopWindow::OnClickPage(ShopPage* page) {
    // The page is compared through the handle, so a current tab that has since been destroyed
    // reads as null and blocks nothing.
    if (page == nullptr || page == mCurrPage.Get() || m_ad.Pending()) {
        return;
    }
    mCurrPage = engine::HandleOf(page);
    for (const auto& tab : PageList) {
        if (ShopPage* each = tab.Get()) {
            each->SetState(each == page);
        }
    }
    // The kind set on the tab decides which body is visible, not the tab's position in PageList;
    // tabs can be reordered in the layout without a change here.
    SetShown(BodyOf(SkinGrid), page->PageType == ItemType::Skin);
    SetShown(BodyOf(WeaponGrid), page->PageType == ItemType::Weapon);
    SetShown(BodyOf(CapGrid), page->PageType == ItemType::Cap);
}

void QxShopWindow::OnClickClose(engine::SceneObject*) {
    if (!m_ad.Pending()) {
        SlideBodyOut(BodyGo.Get(), {this, &QxShopWindow::Closed});
    }
}

void QxShopWindow::Closed() {
    CloseWindow();
}

void QxShopWindow::OnClickAd(engine::SceneObject*) {
    m_ad.Play(*this, {this, &QxShopWindow::OnAdFinish});
}

void QxShopWindow::OnAdFinish(bool isSuccess) {
    // An unsuccessful result changes nothing. On success no gems are added here: the amount
    // travels in the new window's arguments, together with the point the burst starts from.
    if (isSuccess) {
        engine::SceneObject* button = AdBtn.Get();
        // If the button is gone the burst starts from the origin, so the reward window still
        // opens.
        const glm::vec3 start = button != nullptr ? PositionInWindow(*button) : glm::vec3(0.0f);
        core::QxUIWindowMgr::CreateHighPriorityWindow(core::QxWindowID::E_WINDOW_ID_GOLD_FLY_WINDOW,
                                                      {start, data::QxGameConst::ShopEarnGemsNum});
    }
}

}  // namespace screens
