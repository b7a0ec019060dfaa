/*
 * Pairs the game's window and widget classes with the names that templates use to create them.
 * Each Register call names one class, and a Field call chained to it exposes one member under a
 * name of its own, so that a template can supply its value. Members without a Field entry keep
 * their C++ initial values or are filled in by the class's own code. Both kinds of string must
 * match the templates exactly, including case.
 */
#include "screens/screen_components.h"

#include "engine/templates/component_registry.h"
#include "screens/battle/qx_battle_failed_window.h"
#include "screens/battle/qx_battle_time_window.h"
#include "screens/battle/qx_battle_window.h"
#include "screens/battle/qx_big_boss_window.h"
#include "screens/cashout/notes_item.h"
#include "screens/cashout/red_packet_info.h"
#include "screens/cashout/redeem_code_window.h"
#include "screens/cashout/redeem_detail_window.h"
#include "screens/cashout/redeem_item.h"
#include "screens/cashout/redeem_list_window.h"
#include "screens/cashout/redeem_notes_window.h"
#include "screens/cashout/redeem_protocol_window.h"
#include "screens/cashout/redeem_quest_item.h"
#include "screens/hud/qx_main_game_window.h"
#include "screens/invite/invite_notes_item.h"
#include "screens/invite/invite_quest_item.h"
#include "screens/invite/invite_quest_window.h"
#include "screens/invite/invite_window.h"
#include "screens/main/level_show.h"
#include "screens/main/loading_window.h"
#include "screens/main/qx_main_window.h"
#include "screens/reward/gem_item.h"
#include "screens/reward/gold_fly_item.h"
#include "screens/reward/lottery_draw_item.h"
#include "screens/reward/qx_complete_window.h"
#include "screens/reward/qx_get_item_window.h"
#include "screens/reward/qx_gold_fly_window.h"
#include "screens/reward/qx_lottery_draw_window.h"
#include "screens/setting/qx_setting_window.h"
#include "screens/shop/qx_shop_window.h"
#include "screens/shop/shop_item_slot.h"
#include "screens/shop/shop_page.h"
#include "screens/slots/qx_character_base_slot.h"
#include "screens/slots/qx_item_base_slot.h"
#include "screens/wheel/pass_lottery_draw_item.h"
#include "screens/wheel/pass_lottery_draw_window.h"

namespace screens {

// A new screen needs its header included above and a Register call here, under the name its
// template uses.
void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    // The loading window, the main screen with its level strip, the settings window.
    registry.Register<LoadingWindow>("LoadingWindow");
    registry.Register<QxMainWindow>("QxMainWindow");
    registry.Register<LevelShow>("LevelShow");
    registry.Register<LevelShowItem>("LevelShowItem");
    registry.Register<QxSettingWindow>("QxSettingWindow");
    // The prize wheel.
    registry.Register<PassLotteryDrawWindow>("PassLotteryDrawWindow")
        .Field("m_loopCount", &PassLotteryDrawWindow::m_loopCount);
    // The semicolon before this line ends the previous chain, so m_loopCount belongs to the wheel
    // window and not to its items.
    registry.Register<PassLotteryDrawItem>("PassLotteryDrawItem");
    // The slot widgets.
    registry.Register<QxItemCommonSlot>("QxItemCommonSlot")
        .Field<int32_t>("m_slotIndex", &QxItemCommonSlot::m_slotIndex);
    // The field types are spelled out for the slot widgets and left to deduction elsewhere. In C++
    // the address of an inherited member has the base class's pointer type, which template
    // deduction does not convert, so a member that lives in a base needs its type given.
    registry.Register<QxCharacterCommonSlot>("QxCharacterCommonSlot")
        .Field<bool>("m_useSelectedSpr", &QxCharacterCommonSlot::m_useSelectedSpr)
        .Field<int32_t>("m_slotIndex", &QxCharacterCommonSlot::m_slotIndex);
    // The cash-out screens.
    registry.Register<RedeemListWindow>("RedeemListWindow");
    registry.Register<RedeemItem>("RedeemItem");
    registry.Register<RedeemDetailWindow>("RedeemDetailWindow");
    // The colour is exposed so that it can be set in the template, without a change to the code.
    registry.Register<RedeemQuestItem>("RedeemQuestItem")
        .Field("m_finishColor", &RedeemQuestItem::m_finishColor);
    registry.Register<RedeemNotesWindow>("RedeemNotesWindow");
    registry.Register<NotesItem>("NotesItem");
    registry.Register<RedeemCodeWindow>("RedeemCodeWindow");
    registry.Register<RedeemProtocolWindow>("RedeemProtocolWindow");
    registry.Register<RedPacketInfo>("RedPacketInfo");
    // The in-level HUD.
    registry.Register<QxMainGameWindow>("QxMainGameWindow");
    // The invitation screens.
    registry.Register<InviteWindow>("InviteWindow");
    registry.Register<InviteNotesItem>("InviteNotesItem");
    registry.Register<InviteQuestWindow>("InviteQuestWindow");
    // The two colours are separate fields, and their names, unlike m_finishColor above, carry no
    // prefix; templates have to use each spelling as it stands here.
    registry.Register<InviteQuestItem>("InviteQuestItem")
        .Field("UnFinishColor", &InviteQuestItem::UnFinishColor)
        .Field("FinishColor", &InviteQuestItem::FinishColor);
    // The battle overlays and the failure screen.
    registry.Register<QxBattleWindow>("QxBattleWindow");
    registry.Register<QxBattleFailedWindow>("QxBattleFailedWindow");
    registry.Register<QxBigBossWindow>("QxBigBossWindow");
    registry.Register<QxBattleTimeWindow>("QxBattleTimeWindow");
    // The reward chain: the settlement, the coin burst, its coins and the gem counter, the item
    // unlock, the chest draw and its chests.
    registry.Register<QxCompleteWindow>("QxCompleteWindow");
    // The windows and the parts inside them are registered alike: the coin burst looks up its
    // GoldFlyItem and GemItem parts, and the chest draw its LotteryDrawItem chests, as components
    // on child objects. A part missing from the registry could not be named by the layout, and the
    // window would not find it.
    registry.Register<QxGoldFlyWindow>("QxGoldFlyWindow");
    registry.Register<GoldFlyItem>("GoldFlyItem");
    registry.Register<GemItem>("GemItem");
    registry.Register<QxGetItemWindow>("QxGetItemWindow");
    registry.Register<QxLotteryDrawWindow>("QxLotteryDrawWindow");
    registry.Register<LotteryDrawItem>("LotteryDrawItem");
    // The shop; a tab's PageType is the item kind as a whole number (Weapon 1, Skin 2, Cap 3).
    registry.Register<QxShopWindow>("QxShopWindow");
    // PageType is data on the template, so tabs can share the ShopPage class and differ only in
    // this number: a tab set to 2 is the skin tab.
    registry.Register<ShopPage>("ShopPage").Field("PageType", &ShopPage::PageType);
    registry.Register<ShopItemSlot>("ShopItemSlot");
}

}  // namespace screens
