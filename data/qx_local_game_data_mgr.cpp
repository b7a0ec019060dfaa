/*
 * Answers lookups over one decoded configuration: Init installs it and copies four settings into
 * QxGameConst, and the getters then search its tables by row position or by first match. Rows go
 * out through Share, so a caller's row keeps the configuration it came from alive even after Init
 * installs another. The move speed and the chest draw also depend on the player's saved progress,
 * which they ask QxLocalDataMgr for at each call. Parsed colours are the one result cached here,
 * keyed by their text.
 */
#include "data/qx_local_game_data_mgr.h"

#include <algorithm>

#include "core/utils/qx_random.h"
#include "core/utils/qx_utils.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"

namespace data {

namespace {

// A row of the table, shared with the whole table it belongs to.
template <class T>
std::shared_ptr<T> Share(const std::shared_ptr<ldp::QxLocalGameInfo>& table, T* row) {
    // The aliasing constructor points at the row but counts ownership on the table, so no row is
    // copied or deleted on its own. A null row gives an empty pointer, which holds no share of the
    // table.
    return row != nullptr ? std::shared_ptr<T>(table, row) : nullptr;
}

// The result is a plain element of the list, null when nothing matches, and owns nothing; pass it
// through Share before handing it out. Null rows are skipped, so `pred` can take a reference.
template <class List, class Pred>
auto FirstOf(const List& list, Pred pred) -> typename List::value_type {
    for (const auto& row : list) {
        if (row && pred(*row)) {
            return row;
        }
    }
    return nullptr;
}

// An absent text reads as empty, so it compares equal to an empty key. The reference points into
// the record or at the static string, so it must not outlive the record.
const std::string& Text(const std::optional<std::string>& text) {
    static const std::string empty;
    return text ? *text : empty;
}

}  // namespace

void QxLocalGameDataMgr::Init(Ptr<ldp::QxLocalGameInfo> gameInfo) {
    // Null becomes an empty configuration, since the getters dereference m_gameInfo unchecked.
    // This has to come before the GetConfig calls below, which read the new table.
    m_gameInfo = gameInfo ? std::move(gameInfo) : std::make_shared<ldp::QxLocalGameInfo>();
    QxGameConst::WallHp = core::QxUtils::ParseInt(GetConfig("WallHp"));
    // The setting key differs from the field it fills here, and again for InitLv below, so search
    // for both names when changing either.
    QxGameConst::RateStep = core::QxUtils::ParseFloat(GetConfig("DistanceOffset"));
    QxGameConst::ShopEarnGemsNum = core::QxUtils::ParseInt(GetConfig("ShopEarnGemsNum"));
    QxGameConst::InitLv = core::QxUtils::ParseInt(GetConfig("InitDistance"));
}

std::string QxLocalGameDataMgr::GetConfig(std::string_view key) const {
    auto row = FirstOf(m_gameInfo->mSettingInfoList(),
                       [&](const ldp::QxLocalSetting& s) { return Text(s.mType()) == key; });
    return row ? Text(row->mContent()) : std::string();
}

QxLocalGameDataMgr::Ptr<ldp::QxLocalLevelInfo> QxLocalGameDataMgr::GetLevelMapInfo(
    int32_t lv) const {
    const auto& levels = m_gameInfo->mLevelInfoList();
    // Both checks protect the index below: a level under 1 would turn into a huge unsigned value,
    // and an empty table would mean a modulo by zero. With 10 rows, level 23 gives 22 % 10 = 2,
    // the third row.
    if (lv < 1 || levels.empty()) {
        return nullptr;
    }
    // Past the last row the table starts over, so play never runs out of levels.
    return Share(m_gameInfo, levels[static_cast<size_t>(lv - 1) % levels.size()]);
}

float QxLocalGameDataMgr::GetMoveSpeed() const {
    auto row = GetLevelMapInfo(QxLocalDataMgr::GetInstance().GetLevel());
    return row ? row->mSpeed() : 1.0f;
}

// Finds the row by its mLv number, not by position, and does not wrap round as GetLevelMapInfo
// does: a level without a row yields the first five rows.
QxLocalGameDataMgr::List<ldp::QxLocalLevelInfo> QxLocalGameDataMgr::GetLvInfoAroundLv(
    int32_t lv) const {
    const auto& levels = m_gameInfo->mLevelInfoList();
    const int64_t c = static_cast<int64_t>(levels.size());
    int64_t i = -1;
    for (int64_t p = 0; p < c; ++p) {
        if (levels[static_cast<size_t>(p)]->mLv() == lv) {
            i = p;
            break;
        }
    }
    // The window starts two rows before the match, except near the ends. With 10 rows, a match at
    // 5 gives rows 3 to 7, one at 2 gives 0 to 4, and one at 9 gives 5 to 9.
    int64_t first = 0;
    if (i > 2 && i >= c - 3) {
        first = c - 5;
    } else if (i > 2) {
        first = i - 2;
    }
    // A short table can push the start below zero: 4 rows with the match at 3 give 4 - 5 = -1. The
    // loop's upper bound then stops at the last row.
    first = std::max<int64_t>(first, 0);
    List<ldp::QxLocalLevelInfo> result;
    for (int64_t p = first; p < std::min<int64_t>(first + 5, c); ++p) {
        result.push_back(Share(m_gameInfo, levels[static_cast<size_t>(p)]));
    }
    return result;
}

QxLocalGameDataMgr::Ptr<ldp::QxLocalLevelDistance> QxLocalGameDataMgr::GetDistanceInfo(
    int32_t distance) const {
    const auto& rows = m_gameInfo->mLevelDistanceList();
    if (rows.empty()) {
        return nullptr;
    }
    // With 20 rows, distance 0 gives index 0 and distance 50 gives index 19. The empty check above
    // must stay first, because std::clamp needs its lower bound not to exceed the upper.
    const int64_t index = std::clamp<int64_t>(distance, 1, static_cast<int64_t>(rows.size())) - 1;
    return Share(m_gameInfo, rows[static_cast<size_t>(index)]);
}

glm::vec4 QxLocalGameDataMgr::GetDistanceColor(int32_t distance) {
    auto row = GetDistanceInfo(distance);
    if (!row) {
        return {1.0f, 1.0f, 1.0f, 1.0f};
    }
    const std::string& text = Text(row->mColor());
    // Looking up by text lets rows of the same colour share one entry, parsed once, whichever of
    // this method and ParserDistanceColor meets it first.
    auto found = mDistancColorDict.find(text);
    if (found != mDistancColorDict.end()) {
        return found->second;
    }
    glm::vec4 colour = core::QxUtils::ParseColor(text);
    mDistancColorDict.emplace(text, colour);
    return colour;
}

void QxLocalGameDataMgr::ParserDistanceColor() {
    for (const auto& row : m_gameInfo->mLevelDistanceList()) {
        const std::string& text = Text(row->mColor());
        if (!mDistancColorDict.contains(text)) {
            mDistancColorDict.emplace(text, core::QxUtils::ParseColor(text));
        }
    }
}

QxLocalGameDataMgr::Ptr<ldp::QxLocalShopItemInfo> QxLocalGameDataMgr::GetShopItemInfo(
    int32_t itemId) const {
    return Share(m_gameInfo,
                 FirstOf(m_gameInfo->mShopItemInfoList(),
                         [&](const ldp::QxLocalShopItemInfo& r) { return r.mItemId() == itemId; }));
}

QxLocalGameDataMgr::List<ldp::QxLocalShopItemInfo> QxLocalGameDataMgr::GetShopItemInfoByType(
    ldp::ItemType itemType) const {
    List<ldp::QxLocalShopItemInfo> result;
    for (const auto& row : m_gameInfo->mShopItemInfoList()) {
        if (row->mItemType() == itemType) {
            result.push_back(Share(m_gameInfo, row));
        }
    }
    return result;
}

// Gathers the rows marked 1 for the draw whose item is still locked, then picks one with equal
// chance per row; an item listed in two rows would count twice.
int32_t QxLocalGameDataMgr::GetChestDrawId() const {
    std::vector<int32_t> candidates;
    for (const auto& row : m_gameInfo->mShopItemInfoList()) {
        if (row->mChestDraw() == 1 && !QxLocalDataMgr::GetInstance().IsUnLockItem(row->mItemId())) {
            candidates.push_back(row->mItemId());
        }
    }
    if (candidates.empty()) {
        return 0;
    }
    if (candidates.size() == 1) {
        return candidates.front();
    }
    // Range includes both ends.
    const int32_t pick = core::QxRandom::Range(0, static_cast<int32_t>(candidates.size()) - 1);
    return candidates[static_cast<size_t>(pick)];
}

QxLocalGameDataMgr::Ptr<ldp::QxLocalLevelItemInfo> QxLocalGameDataMgr::GetLevelGetItemInfo(
    int32_t minLv) const {
    return Share(m_gameInfo,
                 FirstOf(m_gameInfo->mLevelItemInfoList(), [&](const ldp::QxLocalLevelItemInfo& r) {
                     return r.mMinLevel() == minLv;
                 }));
}

QxLocalGameDataMgr::Ptr<ldp::QxAttackPointInfo> QxLocalGameDataMgr::GetAttackInfoList(
    std::string_view modelName) const {
    return Share(m_gameInfo,
                 FirstOf(m_gameInfo->mAttackPointInfoList(), [&](const ldp::QxAttackPointInfo& r) {
                     return Text(r.mModelName()) == modelName;
                 }));
}

QxLocalGameDataMgr::List<ldp::QxLocalQuestInfo> QxLocalGameDataMgr::GetQuestInfoByList(
    const std::vector<int32_t>& questIdList) const {
    List<ldp::QxLocalQuestInfo> result;
    for (const auto& row : m_gameInfo->mQuestInfoList()) {
        // Stops once as many rows are found as ids were given, so an empty list returns nothing.
        // Repeated rows count too: for ids 1 and 2, rows 1, 1, 2 yield both rows of 1 and not that
        // of 2.
        if (result.size() >= questIdList.size()) {
            break;
        }
        if (std::find(questIdList.begin(), questIdList.end(), row->mQuestID()) !=
            questIdList.end()) {
            result.push_back(Share(m_gameInfo, row));
        }
    }
    return result;
}

QxLocalGameDataMgr::List<ldp::QxLocalQuestInfo> QxLocalGameDataMgr::GetQuestInfoByType(
    ldp::QxLocalQuestInfo::QuestType type) const {
    List<ldp::QxLocalQuestInfo> result;
    for (const auto& row : m_gameInfo->mQuestInfoList()) {
        if (row->mQuestType() == type) {
            result.push_back(Share(m_gameInfo, row));
        }
    }
    return result;
}

QxLocalGameDataMgr::List<ldp::QxLocalRedPacketInfo> QxLocalGameDataMgr::GetRedPacketInfoList()
    const {
    return protocol::wire::SharedElements(m_gameInfo, m_gameInfo->mRedPacketInfoList());
}

QxLocalGameDataMgr::Ptr<ldp::QxLocalRedPacketInfo> QxLocalGameDataMgr::GetRedPacketInfo(
    int32_t mallGoodsId) const {
    return Share(m_gameInfo,
                 FirstOf(m_gameInfo->mRedPacketInfoList(), [&](const ldp::QxLocalRedPacketInfo& r) {
                     return r.mGoodsId() == mallGoodsId;
                 }));
}

float QxLocalGameDataMgr::GetParRadix() const {
    return core::QxUtils::ParseFloat(GetConfig("MiniValue"));
}

// Unlike the shared rows, this plain pointer keeps nothing alive: it is good only as long as the
// configuration it points into, which Init may replace.
const QxLocalGameDataMgr::Rows<ldp::QxLocalPassRewardInfo::RewardInfo>*
QxLocalGameDataMgr::GetLevelPassLotteryDraw(int32_t rewardId) const {
    auto row = FirstOf(m_gameInfo->mPassRewardInfoList(), [&](const ldp::QxLocalPassRewardInfo& r) {
        return r.mRewardId() == rewardId;
    });
    return row ? &row->mRewardIdList() : nullptr;
}

int32_t QxLocalGameDataMgr::GetItemUnlockPrice(int32_t index) const {
    const auto& rows = m_gameInfo->mUnLockPriceList();
    if (rows.empty()) {
        return 0;
    }
    // With 5 rows, index -1 reads row 0 and index 7 reads row 4, so unlocks beyond the table keep
    // the last price. The price itself is held in mNeedUnlockItemId.
    const int64_t at = std::clamp<int64_t>(index, 0, static_cast<int64_t>(rows.size()) - 1);
    return rows[static_cast<size_t>(at)]->mNeedUnlockItemId();
}

}  // namespace data
