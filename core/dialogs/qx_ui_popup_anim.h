#pragma once

#include <glm/glm.hpp>

#include "core/events/callback.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Panel;
}

namespace core {

// Pops a panel up: transparent at the start scale for one frame, then grows past full size on
// real time and settles at (1, 1, z), then calls its finishing callback. Added to the panel's
// object by Create. Main thread only.
class QxUIPopupAnim : public engine::Component {
  public:
    engine::Handle<engine::ui::Panel> m_panel;
    Callback<> m_finCallback;
    glm::vec3 m_scaleStart{0.2f, 0.2f, 1};
    glm::vec3 m_scaleTo{1.05f, 1.05f, 1};
    float m_scaleUpSpeed = 8;
    float m_scaleDownSpeed = 1;

    // The component of the panel's object (added when missing), its animation started anew.
    // Returns it, or nullptr when `panel` is null.
    static QxUIPopupAnim* Create(engine::ui::Panel* panel, Callback<> finCallback);
    static QxUIPopupAnim* Create(engine::ui::Panel* panel, Callback<> finCallback,
                                 glm::vec3 scaleStart, glm::vec3 scaleTo, float scaleUpSpeed,
                                 float scaleDownSpeed);

    void DoAnim(engine::ui::Panel* panel, Callback<> finCallback);
    void DoAnim(engine::ui::Panel* panel, Callback<> finCallback, glm::vec3 scaleStart,
                glm::vec3 scaleTo, float scaleUpSpeed, float scaleDownSpeed);

  private:
    engine::Routine ShowRoutine();
    engine::RoutineId m_routine = 0;
};

// Pops its own object up from m_scaleFrom past m_scaleTo to (1, 1, z) on real time (speeds 3
// up, 0.5 down), starting when it wakes, then calls m_popupFinCB. Main thread only.
class QxUIPopupAnimation : public engine::Component {
  public:
    glm::vec3 m_scaleFrom{0.2f, 0.2f, 1};
    glm::vec3 m_scaleTo{1.05f, 1.05f, 1};
    Callback<> m_popupFinCB;

    // Adds the component and starts its animation from `from` towards `to`, calling `cb` at the
    // end. nullptr for a null go.
    static QxUIPopupAnimation* Create(engine::SceneObject* go, glm::vec3 from, glm::vec3 to,
                                      Callback<> cb);
    static QxUIPopupAnimation* Create(engine::SceneObject* go, Callback<> cb);
    void SetInfo(glm::vec3 from, glm::vec3 to, Callback<> cb);

  private:
    void Awake() override;
    engine::Routine ShowRoutine();
};

}  // namespace core
