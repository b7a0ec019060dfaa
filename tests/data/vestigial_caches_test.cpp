/*
 * Checks the item and character lookups of the data managers, the cooldown of a skill and the id
 * range of hero pieces. The managers are shared instances, so the item test calls Release on the
 * one it filled when it is done.
 */
#include <gtest/gtest.h>

#include "data/vestigial_caches.h"

namespace {

using namespace data;

TEST(VestigialCaches, ItemMessagesUpdateInPlaceAndLookupsOnEmptyListsGiveNothing) {
    auto& items = QxItemDataMgr::SharedInstance();
    EXPECT_EQ(items.GetLocalInfo(5), nullptr);
    auto first = std::make_shared<protocol::ItemMsg>();
    first->set_itemId(9);
    first->set_itemCount(1);
    items.UpdateItemMsgInfo(first);
    auto again = std::make_shared<protocol::ItemMsg>();
    again->set_itemId(9);
    again->set_itemCount(4);
    // This message has the same id as the first, so the count changes from 1 to 4 and the list
    // stays at one entry.
    items.UpdateItemMsgInfo(again);
    EXPECT_EQ(items.m_itemList.size(), 1u);
    EXPECT_EQ(items.GetItemMsgInfo(9)->itemCount(), 4);
    EXPECT_EQ(QxCharacterDataMgr::SharedInstance().GetLocalInfo(1), nullptr);
    EXPECT_EQ(QxCharacterDataMgr::SharedInstance().GetCardInfo(1), nullptr);
    QxItemDataMgr::Release();
}

TEST(VestigialCaches, SkillIsUsableWhenElapsedEqualsCooldownAndHeroPieceRange) {
    auto skill = QxSkillInfo::Create();
    auto record = std::make_shared<LocalDataProto::QxLocalSkillInfo>();
    record->set_mCd(1.5f);
    skill->SetLocalInfo(record);
    skill->AddElapsedTime(1.0f);
    EXPECT_FALSE(skill->CanBeUsed());
    // 1.0 + 0.5 is exactly 1.5 in floating point, so this really tests equality with the cooldown.
    skill->AddElapsedTime(0.5f);
    EXPECT_TRUE(skill->CanBeUsed());
    skill->ResetElapsedTime();
    EXPECT_FALSE(skill->CanBeUsed());
    for (int32_t id : {110000015, 110000018}) {
        EXPECT_TRUE(QxItem::IsHeroPiece(id)) << id;
    }
    for (int32_t id : {110000014, 110000019}) {
        EXPECT_FALSE(QxItem::IsHeroPiece(id)) << id;
    }
}

}  // namespace
