#include "screens/shop/shop_components.h"

#include "engine/templates/component_registry.h"
#include "screens/shop/qx_shop_window.h"
#include "screens/shop/shop_item_slot.h"
#include "screens/shop/shop_page.h"

namespace screens {

void RegisterShopComponents(engine::ComponentRegistry& registry) {
    registry.Register<QxShopWindow>("QxShopWindow");
    // PageType: the item kind as a whole number (Weapon 1, Skin 2, Cap 3).
    registry.Register<ShopPage>("ShopPage").Field("PageType", &ShopPage::PageType);
    registry.Register<ShopItemSlot>("ShopItemSlot");
}

}  // namespace screens
