/*
 * Keeps the window ids in a single macro list and defines the messages the window manager sends to
 * windows. The list is expanded once into the QxWindowID enumerators and once into the switch
 * behind QxWindowIDName, so a new id needs just one new line to appear in both. Each value must be
 * unique, because a repeated one would give that switch two equal case labels and stop the build.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The window ids (76 values; the names keep their historic spellings).
#define QX_WINDOW_IDS(X)                         \
    X(E_WINDOW_ID_START, 0)                      \
    X(E_WINDOW_ID_TEST_A, 1)                     \
    X(E_WINDOW_ID_TEST_B, 2)                     \
    X(E_WINDOW_ID_TEST_C, 3)                     \
    X(E_WINDOW_ID_CITY, 4)                       \
    X(E_WINDOW_ID_BATTLE, 5)                     \
    X(E_WINDOW_ID_CHATTING, 51)                  \
    X(E_WINDOW_ID_CHARACTER, 53)                 \
    X(E_WINDOW_ID_BACKPACK, 54)                  \
    X(E_WINDOW_ID_ARENACHART, 68)                \
    X(E_WINDOW_ID_TASK, 101)                     \
    X(E_WINDOW_ID_MAILBOX, 107)                  \
    X(E_WINDOW_ID_ACTIVITYING, 108)              \
    X(E_WINDOW_ID_REGNMGR, 109)                  \
    X(E_WINDOW_ID_REAL_PVP, 130)                 \
    X(E_WINDOW_ID_ENTERGAMEUI, 132)              \
    X(E_WINODW_ID_FRIEND_FIGHT, 141)             \
    X(E_WINDOW_ID_PRIVATE_PVP, 143)              \
    X(E_WINDOW_ID_LUCKWHEEL, 145)                \
    X(E_WINDOW_ID_PVP_ROAD_MUSEUM_WINDOW, 162)   \
    X(E_WINDOW_ID_ROAD_MUSEUM_PVP, 163)          \
    X(E_WINDOW_ID_FLICKER_THEME_WINDOW, 164)     \
    X(E_WINDOW_ID_ROYALMATCH, 168)               \
    X(E_WINDOW_ID_RECHARGERANK, 176)             \
    X(E_WINDOW_ID_APPLY_TEAM_PANEL, 179)         \
    X(E_WINDOW_ID_TEAM_INFO_WIN, 180)            \
    X(E_WINDOW_ID_APPLY_TEAM_WIN, 181)           \
    X(E_WINDOW_ID_INVITE_WIN, 182)               \
    X(E_WINDOW_ID_TEAM_PVP_UI_WINDOW, 183)       \
    X(E_DOUBLE_BATTLE_CHART, 185)                \
    X(E_WINDOW_ID_MYSTICG_GIFT, 188)             \
    X(E_WINDOW_ID_SEVEN_TARGET, 191)             \
    X(E_WINDOW_ID_FETTER_WIN, 192)               \
    X(E_WINDOW_ID_STAGE_ACTIVITY_WIN, 193)       \
    X(E_WINDOW_ID_PETSELECT, 198)                \
    X(E_WINDOW_ID_PETCENTER_REWARD_WINDOW, 204)  \
    X(E_WINDOW_ID_AD_ACTIVITY, 224)              \
    X(E_WINDOW_ID_LOGIN, 225)                    \
    X(E_WINDOW_ID_RANKING, 226)                  \
    X(E_WINDOW_ID_MAIN_WINDOW, 250)              \
    X(E_WINDOW_ID_MAIN_GAME_WINDOW, 251)         \
    X(E_WINDOW_ID_COMPLTE_WINDOW, 252)           \
    X(E_WINDOW_ID_BATTLE_FAILED_WINDOW, 253)     \
    X(E_WINODW_ID_BATTLE_WINDOW, 254)            \
    X(E_WINDOW_ID_BATTLE_TIME_WINDOW, 255)       \
    X(E_WINDOW_ID_GET_ITEM_WINDOW, 256)          \
    X(E_WINDOW_ID_LOTTERY_DRAW_WINDOW, 257)      \
    X(E_WINDOW_ID_BIG_BOSS_BATTLE_WINDOW, 258)   \
    X(E_WINDOW_ID_RED_PACKET_WINDOW, 259)        \
    X(E_WINDOW_ID_REDEEM_LIST_WINDOW, 260)       \
    X(E_WINDOW_ID_PASS_LOTTERY_DRAW_WINDOW, 261) \
    X(E_WINDOW_ID_INVITE_WINDOW, 262)            \
    X(E_WINDOW_INVITE_QUEST_WINDOW, 263)         \
    X(E_WINDOW_ID_CHARACTER_CHECKER, 10000)      \
    X(E_WINDOW_ID_CURRENCY, 10001)               \
    X(E_WINDOW_ID_SPECIES, 10002)                \
    X(E_WINDOW_ID_PLAYER_LV_UP, 10003)           \
    X(E_WINDOW_ID_FORMATION, 10004)              \
    X(E_WINDOW_ID_ABILITY_SHOW_WINDOW, 10005)    \
    X(E_WINDOW_ID_SHOP_WINDOW, 10006)            \
    X(E_WINDOW_ID_SETTING_WINDOW, 10007)         \
    X(E_WINDOW_ID_GOLD_FLY_WINDOW, 10008)        \
    X(E_WINDOW_ID_REDEEM_DETAIL_WINDOW, 10009)   \
    X(E_WINDOW_ID_REDEEM_NOTES_WINDOW, 10010)    \
    X(E_WINDOW_ID_REDEEM_CODE_WINDOW, 10011)     \
    X(E_WINDOW_TIPS_WINDOW, 10012)               \
    X(E_WINDOW_REDEEM_PROTOCOL, 10013)           \
    X(E_WINDOW_ID_LOAD_WINDOW, 10014)            \
    X(E_WINDOW_ID_ITEM_SHORTCUT_SHOW, 10999)     \
    X(E_WINDOW_ID_ASYNC_LOADING_SCENE, 11001)    \
    X(E_WINDOW_ID_WAITING, 11002)                \
    X(E_WINDOW_ID_QUERY, 11003)                  \
    X(E_WINDOWS_ID_POPUP, 11004)                 \
    X(E_WINDOW_ID_LOCK_SCREEN, 11110)            \
    X(E_WINDOW_ID_DEBUG_WINDOW, 11111)           \
    X(E_WINDOW_ID_MAX, 11112)

namespace core {

// Values are written out rather than counted, so adding an entry does not shift the others; 5 is
// followed directly by 51, for example. The window manager starts with E_WINDOW_ID_START as its
// current id and uses E_WINDOW_ID_MAX once no normal window is open.
enum class QxWindowID : int32_t {
#define QX_WINDOW_ID_ENUMERATOR(name, value) name = value,
    QX_WINDOW_IDS(QX_WINDOW_ID_ENUMERATOR)
#undef QX_WINDOW_ID_ENUMERATOR
};

// The enumerator's name, or the number in decimal for a value that has none.
std::string QxWindowIDName(int32_t id);

// The window manager's notifications to a window (QxBaseWindow::MsgProc).
enum class QxWindowMsgType : int32_t {
    E_MSG_START = 0,
    // Sent to a newly built normal window once it is on the stack, directly before its focus
    // message and before Open.
    E_MSG_WINDOW_CREATE = 1,
    E_MSG_WINDOW_REDRAW = 2,
    // Sent to a new normal window, to one uncovered when the window above it closes, and to the
    // top one when HideTopWindow(false) shows it again. Opening a window that is already in the
    // stack does not send it.
    E_MSG_WINDOW_ON_FOCUS = 3,
    // Sent to the top normal window when a newly built one covers it, before its Close() call and
    // before it is hidden.
    E_MSG_WINDOW_LOSE_FOCUS = 4,
    // Sent before the window's object is destroyed. Closing a single window follows it with
    // Close(), closing all of them does not; high and low windows are only hidden and do not get
    // it.
    E_MSG_WINDOW_CLOSE = 5,
    E_MSG_WINDOW_INTERRUPT = 6,
};

}  // namespace core
