/*
 * Measures a quest condition against the save and writes the result as text. ReadQuestProgress
 * picks one saved number by the condition's type and compares it with the target; QuestTaskText
 * then joins the shown form with the same target.
 */
#include "screens/cashout/quest_progress.h"

#include <charconv>

#include "core/dialogs/window_parts.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "local_data.h"

namespace screens {

namespace {

}  // namespace

QuestProgress ReadQuestProgress(const LocalDataProto::QxLocalQuestInfo& quest) {
    using LocalDataProto::ItemType;
    const data::QxLocalDataMgr& save = data::QxLocalDataMgr::GetInstance();
    const std::string type = quest.mConditionType().value_or("");
    QuestProgress progress;
    // A missing or unknown type matches no branch and leaves current at 0, so it counts as
    // finished only for a target of 0 or less.
    if (type == "QuestType_01") {
        progress.current = save.GetPower();
    } else if (type == "QuestType_02") {
        progress.current = save.GetRateLv();
    } else if (type == "QuestType_03") {
        progress.current = save.GetEquipAmount(ItemType::None);
    } else if (type == "QuestType_04") {
        progress.current = save.GetEquipAmount(ItemType::Weapon);
    } else if (type == "QuestType_05") {
        progress.current = save.GetEquipAmount(ItemType::Skin);
    } else if (type == "QuestType_06") {
        progress.current = save.GetEquipAmount(ItemType::Cap);
    } else if (type == "QuestType_07") {
        progress.current = save.GetLevel();
    }
    // Only the text changes for the rate: the comparison below still uses the level. At rate level
    // 3 with a target of 5 the row shows the step of level 3 before "/5", and the quest is
    // unfinished because 3 < 5.
    progress.shown = type == "QuestType_02"
                         ? core::FixedText(data::QxGameConst::GetRateStep(progress.current), 1)
                         : std::to_string(progress.current);
    progress.finished = progress.current >= quest.mConditionArgsNum();
    return progress;
}

// With shown "3" and a target of 5 this gives "(3/5)".
std::string QuestTaskText(const QuestProgress& progress,
                          const LocalDataProto::QxLocalQuestInfo& quest) {
    return "(" + progress.shown + "/" + std::to_string(quest.mConditionArgsNum()) + ")";
}

}  // namespace screens
