/*
 * Lists the invitation quests by combining the configured quests with the save's record of taken
 * rewards and the current progress. RefurbishQuestList first fills m_quests and then builds one
 * InviteQuestItem row from each entry. It serves both Open and the QUEST_FINISH message, so it has
 * to work from scratch each time.
 */
#include "screens/invite/invite_quest_window.h"

#include "core/events/messenger.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "local_data.h"
#include "screens/cashout/quest_progress.h"
#include "screens/common/body_tweens.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void InviteQuestWindow::Awake() {
    SetPriorityType(PriorityType::E_NORMAL);
    BodyGo = ChildOf(object(), "BodyGo");
    BackBtn = ChildOf(object(), "BodyGo/BackBtn");
    CloseBtn = ChildOf(object(), "BodyGo/CloseBtn");
    QuestView = PartOf<engine::ui::ScrollView>(object(), "BodyGo/QuestView");
    QuestGrid = PartOf<engine::ui::Grid>(object(), "BodyGo/QuestView/QuestGrid");
    QuestItemPrefab = ChildOf(object(), "BodyGo/QuestItemPrefab");
    OnClick(BackBtn.Get(), this, &InviteQuestWindow::OnClickClose);
    OnClick(CloseBtn.Get(), this, &InviteQuestWindow::OnClickClose);
    core::Messenger::AddListener<core::QxMacro::QUEST_FINISH>(
        this, &InviteQuestWindow::RefurbishQuestList);
}

void InviteQuestWindow::OnDestroy() {
    core::Messenger::RemoveListener<core::QxMacro::QUEST_FINISH>(
        this, &InviteQuestWindow::RefurbishQuestList);
}

void InviteQuestWindow::Open(const core::QxWindowArgs& args) {
    QxBaseWindow::Open(args);
    RefurbishQuestList();
    SlideBodyIn(BodyGo.Get());
}

void InviteQuestWindow::RefurbishQuestList() {
    using QuestType = LocalDataProto::QxLocalQuestInfo::QuestType;
    const data::QxLocalDataMgr& save = data::QxLocalDataMgr::GetInstance();
    m_quests.clear();
    for (auto& quest : data::QxLocalGameDataMgr::GetInstance().GetQuestInfoByType(QuestType::Invite)) {
        InviteQuestItemInfo info;
        info.QuestInfo = quest;
        // The taken reward is tested first, because a paid quest can still meet its condition and
        // would otherwise be offered again.
        if (save.IsQuestRewardTaken(quest->mQuestID())) {
            info.QuestState = InviteQuestState::Received;
        } else if (ReadQuestProgress(*quest).finished) {
            info.QuestState = InviteQuestState::Finish;
        }
        m_quests.push_back(std::move(info));
    }
    engine::ui::Grid* grid = QuestGrid.Get();
    // m_quests is already up to date here, so Quests() is correct even without a grid.
    if (grid == nullptr) {
        return;
    }
    ClearRows(&grid->object());
    for (size_t i = 0; i < m_quests.size(); ++i) {
        if (engine::SceneObject* row = AddRow(QuestItemPrefab.Get(), &grid->object())) {
            if (auto* item = row->GetComponent<InviteQuestItem>()) {
                // The position in the list sets the striping: row 0 is plain, row 1 has a
                // background. The row shares the quest object with m_quests but keeps its own
                // state, which OnClickReward changes without updating the entry here.
                item->Init(m_quests[i].QuestInfo, m_quests[i].QuestState, static_cast<int32_t>(i));
            }
        }
    }
    // The layout runs once after the last row is added, and the view is reset after that so it
    // works with the new arrangement.
    grid->Reposition();
    if (engine::ui::ScrollView* view = QuestView.Get()) {
        view->ResetPosition();
    }
}

void InviteQuestWindow::OnClickClose(engine::SceneObject*) {
    SlideBodyOut(BodyGo.Get(), {this, &QxBaseWindow::CloseWindow});
}

}  // namespace screens
