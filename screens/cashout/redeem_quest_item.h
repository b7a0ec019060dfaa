#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
}
namespace LocalDataProto {
class QxLocalQuestInfo;
}

namespace screens {

// One condition row of the cash-out detail window: the quest's text and the player's progress
// "(shown/number)", in the finished colour once met. Children DescLabel and TaskLabel are found
// when it wakes, and the base colour is taken from the task label then. Main thread only.
class RedeemQuestItem : public engine::Component {
  public:
    engine::Handle<engine::ui::Label> DescLabel;
    engine::Handle<engine::ui::Label> TaskLabel;
    std::shared_ptr<LocalDataProto::QxLocalQuestInfo> m_questInfo;
    bool m_isFinish = false;
    glm::vec4 m_fontBaseColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 m_finishColor{0.15f, 0.57f, 0.21f, 1.0f};

    bool IsFinish() const { return m_isFinish; }
    void Init(std::shared_ptr<LocalDataProto::QxLocalQuestInfo> questInfo);

  private:
    void Awake() override;
};

}  // namespace screens
