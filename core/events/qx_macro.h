/*
 * Defines the event ids of the bus from one X-macro list, so that the enumeration here and the
 * name table in qx_macro.cpp expand from the same rows and cannot drift apart. Code that needs
 * something per event passes its own two-parameter macro to QX_MACRO_EVENTS, which applies it to
 * each row in value order. A new event goes after the last row with the next free value, and MAX
 * rises by one with it. The two conversion functions are inverses for listed events, while MAX and
 * values outside the list have a text but no way back.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Every event id of the bus with its value, in value order: X(name, value).
#define QX_MACRO_EVENTS(X)                 \
    X(CST_NETWORK_CMD, 0)                  \
    X(CST_NETWORK_CMD_GLOBAL, 1)           \
    X(TCPLC_GLOBAL_NETWORK_CMD, 2)         \
    X(TCPLC_NETWORK_CMD, 3)                \
    X(CST_SWITCH_SCENE, 4)                 \
    X(CST_SWITCH_SCENE_FINISH, 5)          \
    X(CST_RESTART_BATTLE, 6)               \
    X(CST_BATTLE_FINISHED, 7)              \
    X(CST_BATTLE_OPEN_SCENE, 8)            \
    X(CST_BATTLE_CLOSE_SCENE, 9)           \
    X(CST_BATTLE_START, 10)                \
    X(CST_BATTLE_END, 11)                  \
    X(CST_BATTLE_TURN_START, 12)           \
    X(CST_BATTLE_TURN_END, 13)             \
    X(BATTLE_SHOW_WAVE_POOL, 14)           \
    X(CST_BTN_ONCLICK_BY_TIMESCALE_0, 15)  \
    X(CST_UPDATE_FURY, 16)                 \
    X(CST_UPDATE_HP, 17)                   \
    X(CST_UIWINDOW_CLOSE_ALL, 18)          \
    X(CST_UIWINDOW_VISABLE, 19)            \
    X(CST_UIWINDOW_HIDE_INSTANCE_DESC, 20) \
    X(CST_UIWINDOW_HIDE_TOP_WINDOW, 21)    \
    X(CST_UIWINDOW_EMPTY_BY_CLOSE, 22)     \
    X(CST_UIWINDOW_CREATE, 23)             \
    X(CST_UIWINDOW_CREATE_STOP, 24)        \
    X(CST_HIDE_CURRENCY_PANEL, 25)         \
    X(CST_DOWNLOAD_FINISHED, 26)           \
    X(CST_3RD_PARTY_LOGIN_SUCC, 27)        \
    X(CST_3RD_PARTY_LOGIN_FAIL, 28)        \
    X(CST_3RD_PARTY_LOGOUT_SUCC, 29)       \
    X(CST_3RD_PARTY_LOGOUT_FAIL, 30)       \
    X(CST_3RD_PARTY_CHARGING_SUCC, 31)     \
    X(CST_3RD_PARTY_CHARGING_FAIL, 32)     \
    X(CST_LOGIN_GAME_SERVER_SUCC, 33)      \
    X(CST_LOGIN_DIALOG_SHOW, 34)           \
    X(CST_LOGIN_NEXT_DIALOG, 35)           \
    X(CST_LOGIN_NEXT_INDEX, 36)            \
    X(CST_PLAYER_ON_TOUCH_SCREEN, 37)      \
    X(CST_ACTIVITYMGR_DATA, 38)            \
    X(CST_BACKATTACK_DATA, 39)             \
    X(ATB_QUEUE_PAUSE, 40)                 \
    X(CST_UPDATE_SWEEP_MORE_NUM, 41)       \
    X(BATTLE_USE_ITEM_SUCC, 42)            \
    X(E_ACTIVE_SCENE_CAMERA, 43)           \
    X(E_FOCUS, 44)                         \
    X(ADD_LOG_MSG, 45)                     \
    X(DRAG_MOVE, 46)                       \
    X(CLIK_BATTLE, 47)                     \
    X(DRAG_DODGE, 48)                      \
    X(GAME_RESET, 49)                      \
    X(GAME_FINISH, 50)                     \
    X(GAME_OVER, 51)                       \
    X(GAME_GET_GEM, 52)                    \
    X(GAME_GET_KEY, 53)                    \
    X(ADD_GEM, 54)                         \
    X(ADD_Level, 55)                       \
    X(ADD_POWER, 56)                       \
    X(ADD_RATE, 57)                        \
    X(CHANGE_COLOR, 58)                    \
    X(CHARACTER_LARGEN, 59)                \
    X(CHARACTER_MICRIFY, 60)               \
    X(ENERGY_CHANGE, 61)                   \
    X(ADD_ITEM, 62)                        \
    X(REMOVE_ITEM, 63)                     \
    X(HERO_HP, 64)                         \
    X(BOSS_HP, 65)                         \
    X(INITIALIZE_FINISH, 66)               \
    X(GENERATE_MAP_FINISH, 67)             \
    X(START_BURST, 68)                     \
    X(STOP_BURST, 69)                      \
    X(CHANG_CAMERA_VIEW, 70)               \
    X(SHAKE_CAMREA, 71)                    \
    X(BOSS_LAST_STRAW, 72)                 \
    X(FLY_START, 73)                       \
    X(FLY_END, 74)                         \
    X(FACADE_CHANGE, 75)                   \
    X(PURCHASE_ITEM, 76)                   \
    X(BATTLE_START, 77)                    \
    X(ENTER_MOVE, 78)                      \
    X(GAME_START, 79)                      \
    X(CHANGE_CAMERA_UPDATE_MODE, 80)       \
    X(CHANGE_CAMERA_BLEND_SPEED, 81)       \
    X(CHANGE_CAMERA_BLEND_MODE, 82)        \
    X(PLAYER_BLOODLOSS, 83)                \
    X(PLAYER_ATTACK, 84)                   \
    X(BATTLE_POWER_CHANGE, 85)             \
    X(BATTLE_HURT, 86)                     \
    X(BATTLE_TIME_OUT, 87)                 \
    X(POWER_UP, 88)                        \
    X(RATE_UP, 89)                         \
    X(RED_PACKET_CHANGE, 90)               \
    X(QUEST_FINISH, 91)                    \
    X(EXCHANGE_CARD, 92)                   \
    X(PLAY_AD_FINISH, 93)                  \
    X(START_DODGE, 94)                     \
    X(END_DODGE, 95)                       \
    X(BIG_BOSS_CLICK, 96)                  \
    X(STOP_BATTLE_CLICK, 97)

// The event ids of the bus (see Messenger). Each event's argument types are fixed in
// event_signatures.h.
enum class QxMacro : int32_t {
// The comma belongs to this macro because the list puts nothing between its rows: X(ADD_GEM, 54)
// becomes "ADD_GEM = 54,". The first parameter is also turned into the event's text in
// qx_macro.cpp, so renaming a row changes what QxMacroName returns and what QxMacroFromName
// accepts.
#define QX_MACRO_ENUMERATOR(name, value) name = value,
    // Expands to the values 0 to 97. Putting a row in the middle means renumbering the rows after
    // it, so a number kept outside the enumeration would then stand for a different event.
    QX_MACRO_EVENTS(QX_MACRO_ENUMERATOR)
#undef QX_MACRO_ENUMERATOR
        MAX = 98,
};

// One more than the last value, 97 + 1 = 98, and the size of the tables in qx_macro.cpp. MAX is
// written by hand, so it must change together with the list. A row added as 98 without raising MAX
// gives those tables 99 initializers for 98 places, which does not compile.
inline constexpr int32_t kQxMacroCount = static_cast<int32_t>(QxMacro::MAX);

// The event's name as spelled in the enumeration ("GAME_RESET"); "MAX" for MAX; the decimal
// value for a value outside the enumeration.
std::string QxMacroName(QxMacro event);
// The event of that name, spelled as in the enumeration; nothing for any other text ("MAX"
// included).
std::optional<QxMacro> QxMacroFromName(std::string_view name);

}  // namespace core
