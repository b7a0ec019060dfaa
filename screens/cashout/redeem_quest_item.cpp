/*
 * Writes one quest's description and progress into a row, and picks the progress colour from
 * whether the quest is finished.
 */
#include "screens/cashout/redeem_quest_item.h"

#include "engine/ui/label.h"
#include "local_data.h"
#include "screens/cashout/quest_progress.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void RedeemQuestItem::Awake() {
    DescLabel = PartOf<engine::ui::Label>(object(), "DescLabel");
    TaskLabel = PartOf<engine::ui::Label>(object(), "TaskLabel");
    // The layout's colour is taken here, before Init can paint the label, or a finished row could
    // pass its green on as the base.
    if (engine::ui::Label* task = TaskLabel.Get()) {
        m_fontBaseColor = task->color;
    }
}

void RedeemQuestItem::Init(std::shared_ptr<LocalDataProto::QxLocalQuestInfo> questInfo) {
    m_questInfo = std::move(questInfo);
    if (!m_questInfo) {
        return;
    }
    if (engine::ui::Label* desc = DescLabel.Get()) {
        desc->SetText(m_questInfo->mQuestDesc().value_or(""));
    }
    const QuestProgress progress = ReadQuestProgress(*m_questInfo);
    m_isFinish = progress.finished;
    if (engine::ui::Label* task = TaskLabel.Get()) {
        task->SetText(QuestTaskText(progress, *m_questInfo));
        // Sets the colour in both cases, so a row filled again with an unfinished quest loses the
        // finished colour.
        task->color = m_isFinish ? m_finishColor : m_fontBaseColor;
        task->MarkChanged();
    }
}

}  // namespace screens
