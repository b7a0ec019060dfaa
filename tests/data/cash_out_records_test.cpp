/*
 * Checks that the account id, the exchange history and the quest rewards kept by the data manager
 * are saved, reloaded and rolled back together. The tests change data through the manager from
 * Start, then call Restart and read the same values from the stored records. The fixture's store
 * can be told to fail writes, which shows whether memory and storage still agree after a failed
 * save. Gem payments are also observed as ADD_GEM messages.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/events/messenger.h"
#include "data_fixture.h"

namespace data_test {
namespace {

using core::Messenger;
using core::QxMacro;

// Collects ADD_GEM values in the order they arrive. The listener is registered under this, so the
// destructor has to remove it with the same object and method, or the messenger would keep a
// pointer to a dead object.
struct GemEar {
    std::vector<int32_t> gems;
    void OnGem(int32_t v) { gems.push_back(v); }
    GemEar() { Messenger::AddListener<QxMacro::ADD_GEM>(this, &GemEar::OnGem); }
    ~GemEar() { Messenger::RemoveListener<QxMacro::ADD_GEM>(this, &GemEar::OnGem); }
};

class CashOutRecords : public DataFixture {
  protected:
    GemEar ear_;
};

// RedeemState is not set here, yet the restart test expects "Succeed" for it.
data::RedeemNotes Note(int32_t goods, std::string code, int64_t stamp) {
    data::RedeemNotes notes;
    notes.MallGoodsId = goods;
    notes.RedeemCode = std::move(code);
    notes.TimeStamp = stamp;
    return notes;
}

TEST_F(CashOutRecords, UidAndExchangeHistorySurviveARestart) {
    auto& mgr = Start();
    EXPECT_EQ(mgr.GetUid(), "");
    EXPECT_FALSE(store_->HasRecord("RedPacketData"));  // a new save writes no such record
    ASSERT_TRUE(mgr.SetUid("player-7"));
    ASSERT_TRUE(mgr.AddRedeemNotes(Note(3, "GIFT-1", 1700000000)));
    // 5000000000 exceeds 4294967295; cut to 32 bits it would come back as 705032704.
    ASSERT_TRUE(mgr.AddRedeemNotes(Note(1, "GIFT-2", 5000000000)));

    auto& again = Restart();
    EXPECT_EQ(again.GetUid(), "player-7");
    const auto& notes = again.GetRedPacketData().RedeemNotesList;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].MallGoodsId, 3);
    EXPECT_EQ(notes[0].RedeemCode, "GIFT-1");
    EXPECT_EQ(notes[1].TimeStamp, 5000000000);  // past 32 bits
    EXPECT_EQ(notes[1].RedeemState, "Succeed");
    // Stored whole under its key, field by field.
    auto stored = store_->ReadRecord("RedPacketData");
    ASSERT_EQ(stored.status, engine::StorageDb::ReadStatus::Ok);
    EXPECT_EQ(stored.value["Uid"], "player-7");
    EXPECT_EQ(stored.value["RedeemNotesList"][0]["RedeemCode"], "GIFT-1");
}

TEST_F(CashOutRecords, AQuestRewardIsPaidOnceEvenAcrossARestart) {
    auto& mgr = Start();
    EXPECT_FALSE(mgr.IsQuestRewardTaken(6));
    EXPECT_TRUE(mgr.TakeQuestReward(6, 40));
    EXPECT_FALSE(mgr.TakeQuestReward(6, 40));
    EXPECT_EQ(mgr.GetGem(), 40);
    EXPECT_EQ(ear_.gems, (std::vector<int32_t>{40}));
    // A reward that is not gems is marked without touching the balance.
    EXPECT_TRUE(mgr.TakeQuestReward(7, 0));
    // Still one message: a reward of 0 sends none, though quest 7 is marked as taken.
    EXPECT_EQ(ear_.gems.size(), 1u);

    auto& again = Restart();
    EXPECT_TRUE(again.IsQuestRewardTaken(6));
    EXPECT_TRUE(again.IsQuestRewardTaken(7));
    EXPECT_FALSE(again.TakeQuestReward(6, 40));
    EXPECT_EQ(again.GetGem(), 40);
}

TEST_F(CashOutRecords, ChangesWhoseSaveFailsAreTakenBack) {
    auto& mgr = Start();
    ASSERT_TRUE(mgr.AddRedeemNotes(Note(1, "KEPT", 1)));
    // The argument is the number of writes that still succeed: 0 fails the next one, 1 lets one
    // through, and -1 ends the failures.
    store_->FailWritesAfter(0);
    EXPECT_FALSE(mgr.AddRedeemNotes(Note(2, "LOST", 2)));
    EXPECT_FALSE(mgr.SetUid("nobody"));
    store_->FailWritesAfter(1);  // the quest mark lands, the gems do not: both go back
    EXPECT_FALSE(mgr.TakeQuestReward(6, 40));
    store_->FailWritesAfter(-1);
    EXPECT_EQ(mgr.GetRedPacketData().RedeemNotesList.size(), 1u);
    EXPECT_EQ(mgr.GetUid(), "");
    EXPECT_FALSE(mgr.IsQuestRewardTaken(6));
    EXPECT_EQ(mgr.GetGem(), 0);
    EXPECT_TRUE(ear_.gems.empty());

    // The checks above read memory; these read what was stored. Had the quest mark stayed in the
    // store without its gems, quest 6 would look taken and could never be paid.
    auto& again = Restart();
    EXPECT_EQ(again.GetRedPacketData().RedeemNotesList.size(), 1u);
    EXPECT_FALSE(again.IsQuestRewardTaken(6));
    EXPECT_TRUE(again.TakeQuestReward(6, 40));
}

TEST_F(CashOutRecords, ARecordWithAMistypedEntryIsKeptAsideAndStartsAnew) {
    // Written before Start so that the manager meets them while loading. One bad value costs the
    // whole record: "u1", the first note and quest 1 are well formed but are dropped as well,
    // while the old text stays readable under the .corrupt.1 name.
    ASSERT_TRUE(store_->WriteRecord(
        "RedPacketData",
        {{"Uid", "u1"}, {"RedeemNotesList", {{{"RedeemCode", "A"}}, {{"TimeStamp", "soon"}}}}}));
    ASSERT_TRUE(store_->WriteRecord("QuestData", {{"FinishQuestList", {1, "two"}}}));
    auto& mgr = Start();
    EXPECT_EQ(mgr.GetUid(), "");
    EXPECT_TRUE(mgr.GetRedPacketData().RedeemNotesList.empty());
    EXPECT_FALSE(mgr.IsQuestRewardTaken(1));
    EXPECT_TRUE(store_->ReadText("RedPacketData.corrupt.1").has_value());
    EXPECT_TRUE(store_->ReadText("QuestData.corrupt.1").has_value());
}

}  // namespace
}  // namespace data_test
