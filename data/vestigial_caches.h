#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/framework/singleton.h"
#include "data/save_records.h"
#include "engine/component.h"
#include "local_data.h"
#include "protocol_catalogue/schema/cards_items.h"

namespace data {

// Caches of the card-battle item, character and skill features that the game carries but never
// fills: their lists stay empty. Main thread only.

// Items: local records and server item messages.
class QxItemDataMgr : public core::Singleton<QxItemDataMgr> {
  public:
    static QxItemDataMgr& SharedInstance() { return GetInstance(); }
    // Always null: no local item records are kept.
    std::shared_ptr<LocalDataProto::QxLocalItemInfo> GetLocalInfo(int32_t id) const;
    // The first item message of that id; null when none.
    std::shared_ptr<protocol::ItemMsg> GetItemMsgInfo(int32_t itemId) const;
    // Updates the count of the held message of the same id, or appends the message.
    void UpdateItemMsgInfo(std::shared_ptr<protocol::ItemMsg> itemInfo);
    void UpdateItemMsgInfo(const std::vector<std::shared_ptr<protocol::ItemMsg>>& itemInfos);

    std::vector<std::shared_ptr<LocalDataProto::QxLocalItemInfo>> m_localInfoList;
    std::vector<std::shared_ptr<protocol::ItemMsg>> m_itemList;

  private:
    friend class core::Singleton<QxItemDataMgr>;
    QxItemDataMgr() = default;
};

// Characters: local records and cards.
class QxCharacterDataMgr : public core::Singleton<QxCharacterDataMgr> {
  public:
    static QxCharacterDataMgr& SharedInstance() { return GetInstance(); }
    // The first local record of that id; null when none. Logs the id first.
    std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> GetLocalInfo(int32_t id) const;
    // The first card of that serial id; null when none. Logs the id first.
    std::shared_ptr<protocol::Card> GetCardInfo(int64_t serId) const;
    // Updates the level of the held card of the same id, or appends the card.
    void UpdateCardInfo(std::shared_ptr<protocol::Card> cardInfo);
    void UpdateCardInfo(const std::vector<std::shared_ptr<protocol::Card>>& cardInfos);

    std::vector<std::shared_ptr<LocalDataProto::QxLocalCharacterInfo>> m_localInfoList;
    std::vector<std::shared_ptr<protocol::Card>> m_cardList;

  private:
    friend class core::Singleton<QxCharacterDataMgr>;
    QxCharacterDataMgr() = default;
};

class QxSkillDataMgr : public core::Singleton<QxSkillDataMgr> {
  public:
    // The first local skill record of that id; null when none.
    std::shared_ptr<LocalDataProto::QxLocalSkillInfo> GetLocalSkillInfo(int32_t skillId) const;

    std::vector<std::shared_ptr<LocalDataProto::QxLocalSkillInfo>> m_localInfoList;

  private:
    friend class core::Singleton<QxSkillDataMgr>;
    QxSkillDataMgr() = default;
};

enum class SkillType : int32_t { E_NORMAL_ATK = 1, E_NORMAL_SKILL = 2, E_SUPER_SKILL = 3, MAX = 4 };
enum class SkillTargetType : int32_t {
    E_ENEMY_SINGLE = 1,
    E_ENEMY_MULTY = 2,
    E_OUR_SINGLE = 3,
    E_OUR_MULTY = 4
};
enum class SkillTargetPriority : int32_t { E_FRONT = 1, E_MIDDLE = 2, E_BACK = 3 };
enum class SkillRangeType : int32_t { E_MEELEE = 1, E_FAR = 2 };
enum class ElementType : int32_t { E_PHY = 1, E_MAG = 2 };

// A skill in use: its record and the time since it was last used. Getters need a record
// (SetLocalInfo) and give 0 without one.
class QxSkillInfo {
  public:
    static std::shared_ptr<QxSkillInfo> Create() { return std::make_shared<QxSkillInfo>(); }
    void SetLocalInfo(std::shared_ptr<LocalDataProto::QxLocalSkillInfo> localInfo) {
        m_info = std::move(localInfo);
    }
    int32_t GetId() const { return m_info ? m_info->mId() : 0; }
    SkillType GetSkillType() const { return static_cast<SkillType>(m_info ? m_info->mType() : 0); }
    SkillTargetType GetSkillTargetType() const {
        return static_cast<SkillTargetType>(m_info ? m_info->mTargetType() : 0);
    }
    SkillTargetPriority GetSkillTargetPriority() const {
        return static_cast<SkillTargetPriority>(m_info ? m_info->mTargetPriority() : 0);
    }
    SkillRangeType GetSkillRangeType() const {
        return static_cast<SkillRangeType>(m_info ? m_info->mRangeType() : 0);
    }
    // The record's mElementType.
    ElementType GetSkillElementType() const {
        return static_cast<ElementType>(m_info ? m_info->mElementType() : 0);
    }
    float GetHitRate() const { return m_info ? m_info->mHitRate() : 0.0f; }
    float GetPowerRate() const { return m_info ? m_info->mPower() : 0.0f; }
    float GetCd() const { return m_info ? m_info->mCd() : 0.0f; }
    void SetHitRate(float) {}
    void SetPowerRate(float) {}
    void SetCd(float) {}
    void AddElapsedTime(float val) { m_elapsedTime += val; }
    float GetElapsedTime() const { return m_elapsedTime; }
    void ResetElapsedTime() { m_elapsedTime = 0.0f; }
    bool CanBeUsed() const { return m_elapsedTime >= GetCd(); }

  private:
    std::shared_ptr<LocalDataProto::QxLocalSkillInfo> m_info;
    float m_elapsedTime = 0.0f;
};

// Item constants of the card-battle feature.
class QxItem {
  public:
    QxItem() = delete;
    static bool IsHeroPiece(int32_t id) { return id >= 110000015 && id <= 110000018; }
};

// A level-strip component with no behaviour.
class QxLevelInfoItem : public engine::Component {};

}  // namespace data
