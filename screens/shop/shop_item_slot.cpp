/*
 * Shows one shop item in the state the progress store gives it and turns taps into store calls.
 * Init paints the cell once from the store; afterwards the tap handlers change only the store, and
 * the look changes when OnPurchaseItem or OnFacadeChange receives the matching message. Messages
 * reach the cells of other items too, so both handlers first compare the item or its kind with
 * their own.
 */
#include "screens/shop/shop_item_slot.h"

#include <string>
#include <utility>

#include "core/events/messenger.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/common/screen_widgets.h"
#include "screens/shop/qx_shop_window.h"

namespace screens {

using core::Messenger;
using core::QxMacro;

void ShopItemSlot::Awake() {
    IconSprite = PartOf<engine::ui::Sprite>(object(), "IconSprite");
    Lock = ChildOf(object(), "Lock");
    UnLock = ChildOf(object(), "UnLock");
    PurchaseBtn = ChildOf(object(), "UnLock/PurchaseBtn");
    PurchaseLabel = PartOf<engine::ui::Label>(object(), "UnLock/PurchaseBtn/PurchaseLabel");
    BoughtBtn = ChildOf(object(), "UnLock/BoughtBtn");
    EquipedBtn = ChildOf(object(), "UnLock/EquipedBtn");
    OnClick(PurchaseBtn.Get(), this, &ShopItemSlot::OnClickPurchase);
    OnClick(BoughtBtn.Get(), this, &ShopItemSlot::OnClickBought);
    // Bound to waking and destruction, not to enabling, so a cell on a tab that is not shown still
    // follows purchases and equipment changes. OnDestroy removes the same two listeners; they must
    // stay paired, or a message could reach a destroyed cell.
    Messenger::AddListener<QxMacro::PURCHASE_ITEM>(this, &ShopItemSlot::OnPurchaseItem);
    Messenger::AddListener<QxMacro::FACADE_CHANGE>(this, &ShopItemSlot::OnFacadeChange);
}

void ShopItemSlot::OnDestroy() {
    Messenger::RemoveListener<QxMacro::PURCHASE_ITEM>(this, &ShopItemSlot::OnPurchaseItem);
    Messenger::RemoveListener<QxMacro::FACADE_CHANGE>(this, &ShopItemSlot::OnFacadeChange);
}

void ShopItemSlot::Init(std::shared_ptr<const LocalDataProto::QxLocalShopItemInfo> itemInfo) {
    mItemInfo = std::move(itemInfo);
    const int32_t id = ItemId();
    const LocalDataProto::ItemType type = mItemInfo->mItemType();
    const data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    if (engine::ui::Sprite* icon = IconSprite.Get()) {
        icon->SetSpriteName(std::to_string(id));
    }
    // Kept in the cell because OnClickPurchase passes this same number to BuyItem: the price asked
    // is the price on the label, even if other items were bought since.
    m_itemPrice =
        data::QxLocalGameDataMgr::GetInstance().GetItemUnlockPrice(progress.GetEquipAmount(type));
    if (engine::ui::Label* label = PurchaseLabel.Get()) {
        label->SetText(std::to_string(m_itemPrice));
    }
    // A locked item stops here; the three buttons sit under UnLock, which is hidden, so their
    // state does not matter.
    if (!progress.IsUnLockItem(id)) {
        SetShown(Lock.Get(), true);
        SetShown(UnLock.Get(), false);
        return;
    }
    SetShown(Lock.Get(), false);
    SetShown(UnLock.Get(), true);
    // Equipped is tested before bought, because an item that is both must show as equipped.
    if (progress.IsEquipFacade(type, id)) {
        ShowOnly(EquipedBtn.Get());
    } else if (progress.IsPurchaseItem(id)) {
        ShowOnly(BoughtBtn.Get());
    } else {
        ShowOnly(PurchaseBtn.Get());
    }
}

// False until Init has supplied an item, which also protects the mItemInfo access in
// OnClickBought. A cell that is not inside a shop window has no advertisement to wait for and may
// be used.
bool ShopItemSlot::CanChoose() const {
    const auto* shop = object().GetComponentInParent<QxShopWindow>();
    return mItemInfo != nullptr && (shop == nullptr || !shop->AdPending());
}

void ShopItemSlot::OnClickPurchase(engine::SceneObject*) {
    if (CanChoose()) {
        // Too few gems: nothing happens. The bought look follows PURCHASE_ITEM.
        data::QxLocalDataMgr::GetInstance().BuyItem(ItemId(), m_itemPrice);
    }
}

void ShopItemSlot::OnClickBought(engine::SceneObject*) {
    if (CanChoose()) {
        // The look is left alone here; OnFacadeChange updates this cell and the one equipped
        // before.
        data::QxLocalDataMgr::GetInstance().ChangeFacade(mItemInfo->mItemType(), ItemId());
    }
}

void ShopItemSlot::OnPurchaseItem(int32_t itemId) {
    if (mItemInfo != nullptr && itemId == ItemId()) {
        ShowOnly(BoughtBtn.Get());
    }
}

void ShopItemSlot::OnFacadeChange(LocalDataProto::ItemType itemType, int32_t itemId) {
    if (mItemInfo == nullptr || itemType != mItemInfo->mItemType()) {
        return;
    }
    // Example: item 11 is equipped and 12 of the same kind becomes equipped. Cell 12 shows
    // EquipedBtn, cell 11 falls back to BoughtBtn, and a cell 13 still for sale matches neither
    // branch and keeps its price.
    if (itemId == ItemId()) {
        ShowOnly(EquipedBtn.Get());
    } else if (EquipedBtn.Get() != nullptr && EquipedBtn.Get()->active_self()) {
        ShowOnly(BoughtBtn.Get());
    }
}

// With a null argument every button that exists is hidden.
void ShopItemSlot::ShowOnly(engine::SceneObject* shown) {
    for (engine::SceneObject* button : {PurchaseBtn.Get(), BoughtBtn.Get(), EquipedBtn.Get()}) {
        SetShown(button, button == shown);
    }
}

}  // namespace screens
