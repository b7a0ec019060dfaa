#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "core/framework/singleton.h"
#include "local_data.h"

namespace data {

namespace ldp = ::LocalDataProto;

// The configuration tables: owns the decoded configuration for the life of the process and
// answers every lookup from it by position or by first match in file order. Before Init every
// lookup answers from an empty configuration. Main thread only.
class QxLocalGameDataMgr : public core::Singleton<QxLocalGameDataMgr> {
  public:
    template <class T>
    using Ptr = std::shared_ptr<T>;
    // Rows picked from a table; each keeps the whole configuration alive.
    template <class T>
    using List = std::vector<std::shared_ptr<T>>;
    // A table as the configuration holds it: its rows are the configuration's.
    template <class T>
    using Rows = protocol::wire::RecordList<T>;

    // Takes the configuration (not null) and copies the four tunables into QxGameConst.
    void Init(Ptr<ldp::QxLocalGameInfo> gameInfo);
    // The configuration itself (never null); callers only read it.
    const ldp::QxLocalGameInfo& GetGameInfo() const { return *m_gameInfo; }

    // The value of the first setting row whose key equals `key`; "" when none does.
    std::string GetConfig(std::string_view key) const;
    // The row of level `lv` (1-based, by position). Levels past the last row reuse the rows
    // cyclically; null when lv is below 1 or there are no rows.
    Ptr<ldp::QxLocalLevelInfo> GetLevelMapInfo(int32_t lv) const;
    // mSpeed of the saved level's row; 1.0 without a row.
    float GetMoveSpeed() const;
    // Five level rows around the first row numbered `lv` (the level strip); fewer when the
    // table holds fewer than five.
    List<ldp::QxLocalLevelInfo> GetLvInfoAroundLv(int32_t lv) const;
    // The upgrade row at position distance - 1, distance clamped to 1 .. count; null without rows.
    Ptr<ldp::QxLocalLevelDistance> GetDistanceInfo(int32_t distance) const;
    // The parsed colour of GetDistanceInfo(distance); white without a row.
    glm::vec4 GetDistanceColor(int32_t distance);
    // Parses and caches every row's colour not cached yet.
    void ParserDistanceColor();
    // First shop row of the item; null when none.
    Ptr<ldp::QxLocalShopItemInfo> GetShopItemInfo(int32_t itemId) const;
    // The shop rows of a kind, in file order.
    List<ldp::QxLocalShopItemInfo> GetShopItemInfoByType(ldp::ItemType itemType) const;
    // A chest-draw item not yet unlocked, drawn at random; 0 when there is none.
    int32_t GetChestDrawId() const;
    // First level-range row starting at `minLv`; null when none.
    Ptr<ldp::QxLocalLevelItemInfo> GetLevelGetItemInfo(int32_t minLv) const;
    // First attack row of the model; null when none.
    Ptr<ldp::QxAttackPointInfo> GetAttackInfoList(std::string_view modelName) const;
    // The quest rows whose id is listed, in file order, at most as many as ids are listed.
    List<ldp::QxLocalQuestInfo> GetQuestInfoByList(const std::vector<int32_t>& questIdList) const;
    List<ldp::QxLocalQuestInfo> GetQuestInfoByType(ldp::QxLocalQuestInfo::QuestType type) const;
    // The configuration's own list of cash-out goods.
    List<ldp::QxLocalRedPacketInfo> GetRedPacketInfoList() const;
    Ptr<ldp::QxLocalRedPacketInfo> GetRedPacketInfo(int32_t mallGoodsId) const;
    // The float of "MiniValue".
    float GetParRadix() const;
    // The rewards of the first prize table with that id (the configuration's own list); null
    // when none.
    const Rows<ldp::QxLocalPassRewardInfo::RewardInfo>* GetLevelPassLotteryDraw(
        int32_t rewardId) const;
    // The gem price of the unlock at position `index`, lowered to the last row (raised to the
    // first for a negative index); 0 without rows.
    int32_t GetItemUnlockPrice(int32_t index) const;

  private:
    Ptr<ldp::QxLocalGameInfo> m_gameInfo = std::make_shared<ldp::QxLocalGameInfo>();
    std::map<std::string, glm::vec4> mDistancColorDict;
};

}  // namespace data
