#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui
namespace LocalDataProto {
class QxLocalQuestInfo;
}

namespace screens {

// Where the player stands with an invitation quest.
enum class InviteQuestState : int32_t { UnFinish = 0, Finish = 1, Received = 2 };

// One invitation quest as the quest list shows it.
struct InviteQuestItemInfo {
    InviteQuestState QuestState = InviteQuestState::UnFinish;
    std::shared_ptr<LocalDataProto::QxLocalQuestInfo> QuestInfo;
};

// One row of the invitation quests: the quest's text, the player's progress "(shown/number)"
// (in FinishColor once met), the reward (money with "$" after it, or a number of gems) and a
// reward button that takes touches only while the quest is finished and its reward not yet
// taken. Taking the reward is saved, so each quest pays once. Children QuestLabel, TargetLabel,
// SumLabel, RewardBtn (with its sprite RewardBtnSprite) and Bg (shown on odd rows) are found
// when it wakes. Main thread only.
class InviteQuestItem : public engine::Component {
  public:
    glm::vec4 UnFinishColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 FinishColor{0.15f, 0.57f, 0.21f, 1.0f};
    engine::Handle<engine::ui::Label> QuestLabel;
    engine::Handle<engine::ui::Label> TargetLabel;
    engine::Handle<engine::ui::Label> SumLabel;
    engine::Handle<engine::SceneObject> RewardBtn;
    engine::Handle<engine::SceneObject> Bg;
    engine::Handle<engine::ui::Sprite> RewardBtnSprite;
    std::shared_ptr<LocalDataProto::QxLocalQuestInfo> m_questInfo;
    bool m_isClick = false;

    void Init(std::shared_ptr<LocalDataProto::QxLocalQuestInfo> questInfo,
              InviteQuestState state, int32_t index);
    // Pays a finished quest's reward once: gems are added; a money reward shows the tips
    // window with INVITATION_REWARD_GET. Nothing for a quest not finished or already paid.
    void OnClickReward(engine::SceneObject* go);

    InviteQuestState State() const { return m_state; }

  private:
    void Awake() override;
    void SetRewardUsable(bool usable);

    InviteQuestState m_state = InviteQuestState::UnFinish;
};

}  // namespace screens
