#pragma once

#include <vector>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"
#include "screens/invite/invite_quest_item.h"

namespace engine::ui {
class Grid;
class ScrollView;
}  // namespace engine::ui

namespace screens {

// The invitation quests (window 263, high layer): one row per quest of the kind Invite, in
// configuration order, each in its state: Received once its reward was taken, else Finish when
// its condition is met, else UnFinish. Rebuilt at every opening and on QUEST_FINISH (heard from
// its wake until it is destroyed); the body slides in on opening and out on closing. Widgets
// found when it wakes: BodyGo, and below it BackBtn, CloseBtn, QuestView with QuestGrid, and
// QuestItemPrefab, the hidden row. Main thread only.
class InviteQuestWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> BackBtn;
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::ui::Grid> QuestGrid;
    engine::Handle<engine::ui::ScrollView> QuestView;
    engine::Handle<engine::SceneObject> QuestItemPrefab;
    engine::Handle<engine::SceneObject> BodyGo;

    void Open(const core::QxWindowArgs& args) override;
    void RefurbishQuestList();
    void OnClickClose(engine::SceneObject* go);

    // The quests as last listed.
    const std::vector<InviteQuestItemInfo>& Quests() const { return m_quests; }

  private:
    void Awake() override;
    void OnDestroy() override;

    std::vector<InviteQuestItemInfo> m_quests;
};

}  // namespace screens
