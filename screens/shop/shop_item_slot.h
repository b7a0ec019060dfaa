#pragma once

#include <cstdint>
#include <memory>

#include "engine/component.h"
#include "engine/handle.h"
#include "local_data.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

namespace screens {

// One cell of the shop: an item's icon ("IconSprite", named by the item id), its locked look
// ("Lock") or its unlocked one ("UnLock") holding exactly one of "PurchaseBtn" (buy it for the
// price in "PurchaseBtn/PurchaseLabel"), "BoughtBtn" (tap to equip) and "EquipedBtn". It follows
// PURCHASE_ITEM and FACADE_CHANGE while it lives. Taps do nothing while the shop waits for an
// advertisement. Main thread only.
class ShopItemSlot : public engine::Component {
  public:
    engine::Handle<engine::SceneObject> Lock;
    engine::Handle<engine::SceneObject> UnLock;
    engine::Handle<engine::SceneObject> BoughtBtn;
    engine::Handle<engine::SceneObject> EquipedBtn;
    engine::Handle<engine::SceneObject> PurchaseBtn;
    engine::Handle<engine::ui::Label> PurchaseLabel;
    engine::Handle<engine::ui::Sprite> IconSprite;
    std::shared_ptr<const LocalDataProto::QxLocalShopItemInfo> mItemInfo;
    // The price, fixed when the cell is made: it counts the unlocked items of the kind then.
    int32_t m_itemPrice = 0;

    // Shows the item (not null) as the store holds it now.
    void Init(std::shared_ptr<const LocalDataProto::QxLocalShopItemInfo> itemInfo);
    // Buys the item: the price and the item in one save; nothing with too few gems.
    void OnClickPurchase(engine::SceneObject* go);
    // Equips the item.
    void OnClickBought(engine::SceneObject* go);
    void OnPurchaseItem(int32_t itemId);
    void OnFacadeChange(LocalDataProto::ItemType itemType, int32_t itemId);

  private:
    void Awake() override;
    void OnDestroy() override;
    bool CanChoose() const;
    // Shows `shown` of the three buttons, hides the other two.
    void ShowOnly(engine::SceneObject* shown);
    int32_t ItemId() const { return mItemInfo ? mItemInfo->mItemId() : 0; }
};

}  // namespace screens
