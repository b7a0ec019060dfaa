/*
 * Linear searches by id over lists of shared records, and updates that merge incoming messages
 * into them. A lookup skips null entries, hands out the held object itself and gives null when
 * nothing matches. An update changes one field of the held match or else appends the incoming
 * pointer, so it never appends an id the list already holds.
 */
#include "data/vestigial_caches.h"

#include "core/framework/qx_debugger.h"

namespace data {

std::shared_ptr<LocalDataProto::QxLocalItemInfo> QxItemDataMgr::GetLocalInfo(int32_t) const {
    return nullptr;
}

std::shared_ptr<protocol::ItemMsg> QxItemDataMgr::GetItemMsgInfo(int32_t itemId) const {
    for (const auto& item : m_itemList) {
        if (item && item->itemId() == itemId) {
            return item;
        }
    }
    return nullptr;
}

void QxItemDataMgr::UpdateItemMsgInfo(std::shared_ptr<protocol::ItemMsg> itemInfo) {
    if (!itemInfo) {
        return;
    }
    // Only the count is taken over; the held message keeps its other fields, and whoever shares it
    // sees the new count. With id 7 held at count 3, an incoming 7 with count 5 leaves one entry
    // at 5.
    if (auto held = GetItemMsgInfo(itemInfo->itemId())) {
        held->set_itemCount(itemInfo->itemCount());
    } else {
        m_itemList.push_back(std::move(itemInfo));
    }
}

void QxItemDataMgr::UpdateItemMsgInfo(
    const std::vector<std::shared_ptr<protocol::ItemMsg>>& itemInfos) {
    for (const auto& item : itemInfos) {
        UpdateItemMsgInfo(item);
    }
}

std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> QxCharacterDataMgr::GetLocalInfo(
    int32_t id) const {
    core::QxDebugger::LogFormat("GetLocalInfo, id = {0}", id);
    for (const auto& info : m_localInfoList) {
        if (info && info->mId() == id) {
            return info;
        }
    }
    return nullptr;
}

std::shared_ptr<protocol::Card> QxCharacterDataMgr::GetCardInfo(int64_t serId) const {
    core::QxDebugger::LogFormat("GetCardInfo, serId = {0}", serId);
    for (const auto& card : m_cardList) {
        if (card && card->id() == serId) {
            return card;
        }
    }
    return nullptr;
}

void QxCharacterDataMgr::UpdateCardInfo(std::shared_ptr<protocol::Card> cardInfo) {
    if (!cardInfo) {
        return;
    }
    // The list is searched directly; going through GetCardInfo would log a line for each card
    // updated.
    for (const auto& card : m_cardList) {
        if (card && card->id() == cardInfo->id()) {
            card->set_level(cardInfo->level());
            return;
        }
    }
    m_cardList.push_back(std::move(cardInfo));
}

void QxCharacterDataMgr::UpdateCardInfo(const std::vector<std::shared_ptr<protocol::Card>>& cards) {
    for (const auto& card : cards) {
        UpdateCardInfo(card);
    }
}

std::shared_ptr<LocalDataProto::QxLocalSkillInfo> QxSkillDataMgr::GetLocalSkillInfo(
    int32_t skillId) const {
    for (const auto& info : m_localInfoList) {
        if (info && info->mId() == skillId) {
            return info;
        }
    }
    return nullptr;
}

}  // namespace data
