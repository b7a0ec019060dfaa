/*
 * Holds the fixed tables that tie window ids to template paths and to the currency bar rule. The
 * lookups are plain linear scans or a switch over constant data, and an id that is not listed
 * gives an empty path or false.
 */
#include "core/windows/qx_window_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace core {

namespace {

// The scan needs no sorted order, but the first entry of an id wins, so ids must stay unique.
// Change the size together with the rows: too many rows do not compile.
constexpr std::array<std::pair<int32_t, std::string_view>, 36> kTemplates{{
    {1, "Windows/WindowA"},
    {51, "Windows/ChattingWindow"},
    {53, "Windows/CharacterWindow"},
    {54, "Windows/BackpackWindow"},
    {101, "Windows/TaskWindow"},
    {107, "Windows/MailBoxWindow"},
    {108, "Windows/ActivityWindow"},
    {225, "Windows/LoginWindow"},
    {226, "Windows/RankingWindow"},
    {250, "Windows/MainWindow"},
    {251, "Windows/MainGameWindow"},
    {252, "Windows/CompleteWindow"},
    {253, "Windows/BattleFailedWindow"},
    {254, "Windows/BattleWindow"},
    {255, "Windows/BattleTimeWindow"},
    {256, "Windows/GetItemWindow"},
    {257, "Windows/LotteryDrawWindow"},
    {258, "Windows/BigBossBattleWindow"},
    {259, "Windows/RedPacketWindow"},
    {260, "Windows/RedeemListWindow"},
    {261, "Windows/PassLotteryDrawWindow"},
    {262, "Windows/InviteWindow"},
    {263, "Windows/InviteQuestWindow"},
    {10006, "Windows/ShopWindow"},
    {10007, "Windows/SettingWindow"},
    {10008, "Windows/GoldFlyWindow"},
    {10009, "Windows/RedeemDetailWindow"},
    {10010, "Windows/RedeemNotesWindow"},
    {10011, "Windows/RedeemCodeWindow"},
    {10012, "Windows/TipsWindow"},
    {10013, "Windows/RedeemProtocolWindow"},
    {10014, "Windows/LoadingWindow"},
    {11002, "Windows/WaitingWindow"},
    {11003, "Windows/QueryWindow"},
    {11004, "Windows/PopupWindow"},
    {11110, "Windows/LockScreenWindow"},
}};

// This list is independent of kTemplates: 51 stands in both, 68 only here. Keep the size equal to
// the number of ids, since a larger size fills the rest with 0 and id 0 would then count as
// listed.
constexpr std::array<int32_t, 26> kHideCurrencyBar{51,  68,  109, 130, 132, 141, 143, 145,  162,
                                                   163, 164, 168, 176, 179, 180, 181, 182,  183,
                                                   188, 191, 192, 193, 198, 204, 224, 11112};

}  // namespace

// The returned view points at a string literal, so callers may keep it.
std::string_view QxWindowTemplatePath(int32_t wndID) {
    for (const auto& [id, path] : kTemplates) {
        if (id == wndID) {
            return path;
        }
    }
    return {};
}

// These ids are absent from kTemplates, so QxWindowTemplatePath gives an empty path for them.
std::string_view QxLowWindowBundlePath(int32_t wndID) {
    switch (wndID) {
        case 5:
            return "Windows/BattleWindow";
        case 4:
            return "Windows/MainCityWindow";
        default:
            return {};
    }
}

bool QxIsHideCurrencyBar(int32_t wndID) {
    return std::find(kHideCurrencyBar.begin(), kHideCurrencyBar.end(), wndID) !=
           kHideCurrencyBar.end();
}

}  // namespace core
