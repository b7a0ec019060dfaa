/*
 * Pairs six reward classes with the names that window templates use for them. The strings are the
 * link to the templates: renaming a C++ class leaves templates working as long as its string
 * stays, while changing a string breaks those that name it.
 */
#include "screens/reward/reward_components.h"

#include "engine/templates/component_registry.h"
#include "screens/reward/gem_item.h"
#include "screens/reward/gold_fly_item.h"
#include "screens/reward/lottery_draw_item.h"
#include "screens/reward/qx_get_item_window.h"
#include "screens/reward/qx_gold_fly_window.h"
#include "screens/reward/qx_lottery_draw_window.h"

namespace screens {

void RegisterRewardComponents(engine::ComponentRegistry& registry) {
    registry.Register<QxGoldFlyWindow>("QxGoldFlyWindow");
    registry.Register<GoldFlyItem>("GoldFlyItem");
    registry.Register<GemItem>("GemItem");
    registry.Register<QxGetItemWindow>("QxGetItemWindow");
    registry.Register<QxLotteryDrawWindow>("QxLotteryDrawWindow");
    registry.Register<LotteryDrawItem>("LotteryDrawItem");
}

}  // namespace screens
