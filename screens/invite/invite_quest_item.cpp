/*
 * Shows one invitation quest and handles the touch that takes its reward. Init stores the quest
 * and its state and fills the widgets found by Awake; OnClickReward checks that stored state, has
 * the save record the reward and then locks the row.
 */
#include "screens/invite/invite_quest_item.h"

#include <string>

#include "core/ui/qx_button_usable.h"
#include "core/utils/qx_string_utils.h"
#include "core/utils/qx_utils.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "local_data.h"
#include "screens/cashout/quest_progress.h"
#include "screens/common/money_text.h"
#include "screens/common/screen_widgets.h"
#include "screens/common/web_api_request.h"

namespace screens {

void InviteQuestItem::Awake() {
    QuestLabel = PartOf<engine::ui::Label>(object(), "QuestLabel");
    TargetLabel = PartOf<engine::ui::Label>(object(), "TargetLabel");
    SumLabel = PartOf<engine::ui::Label>(object(), "SumLabel");
    RewardBtn = ChildOf(object(), "RewardBtn");
    Bg = ChildOf(object(), "Bg");
    RewardBtnSprite = PartOf<engine::ui::Sprite>(object(), "RewardBtn");
    OnClick(RewardBtn.Get(), this, &InviteQuestItem::OnClickReward);
}

void InviteQuestItem::Init(std::shared_ptr<LocalDataProto::QxLocalQuestInfo> questInfo,
                           InviteQuestState state, int32_t index) {
    m_questInfo = std::move(questInfo);
    m_state = state;
    // A reward taken earlier counts as already clicked.
    m_isClick = state == InviteQuestState::Received;
    SetShown(Bg.Get(), index % 2 != 0);
    SetRewardUsable(state == InviteQuestState::Finish);
    // Without a quest the background and button are still set, but the texts keep their old
    // content and OnClickReward does nothing.
    if (!m_questInfo) {
        return;
    }
    if (engine::ui::Label* quest = QuestLabel.Get()) {
        quest->SetText(m_questInfo->mQuestDesc().value_or(""));
    }
    if (engine::ui::Label* target = TargetLabel.Get()) {
        target->SetText(QuestTaskText(ReadQuestProgress(*m_questInfo), *m_questInfo));
        target->color = state == InviteQuestState::UnFinish ? UnFinishColor : FinishColor;
        // The colour is assigned directly to a field, so the label is told of the change
        // separately.
        target->MarkChanged();
    }
    if (engine::ui::Label* sum = SumLabel.Get()) {
        sum->SetText(m_questInfo->mQuestDropId() == data::QxGameConst::ParRadixId
                         ? CashText(m_questInfo->mDropNum()) + core::QxUtils::GetSymbol()
                         : std::to_string(m_questInfo->mDropNum()));
    }
}

void InviteQuestItem::SetRewardUsable(bool usable) {
    core::SetUIButtonUsable(RewardBtn.Get(), usable);
}

void InviteQuestItem::OnClickReward(engine::SceneObject*) {
    if (m_isClick || !m_questInfo || m_state != InviteQuestState::Finish) {
        return;
    }
    const int32_t drop = m_questInfo->mQuestDropId();
    // Only a GoldId reward passes a gem amount; other kinds pass 0 and still go through
    // TakeQuestReward, which guards against a second payment.
    const int32_t gems = drop == data::QxGameConst::GoldId ? m_questInfo->mDropNum() : 0;
    // When the save refuses, the row stays as it was and the button remains usable.
    if (!data::QxLocalDataMgr::GetInstance().TakeQuestReward(m_questInfo->mQuestID(), gems)) {
        return;
    }
    m_isClick = true;
    m_state = InviteQuestState::Received;
    SetRewardUsable(false);
    if (drop == data::QxGameConst::ParRadixId) {
        // The tip repeats the amount exactly as the row shows it, currency symbol included, or an
        // empty text without the label.
        const engine::ui::Label* sum = SumLabel.Get();
        ShowTip(core::QxStringUtils::Format(engine::ui::Localization::Get("INVITATION_REWARD_GET"),
                                            {sum != nullptr ? sum->text() : std::string()}));
    }
}

}  // namespace screens
