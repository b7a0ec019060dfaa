#pragma once

#include "engine/templates/object_ref.h"
#include "engine/tween/tween.h"
#include "play/triggers/qx_trigger_base.h"

namespace engine {
class Transform;
}

namespace play {

// A door whose two wings swing (local z to -90 and back, RotateSpeed seconds a swing) from the
// first GAME_START on, and kill the player whatever their angle, until its switch opens it:
// then both wings turn once to -90 and stay.
class QxTriggerOpenDoor : public QxTriggerBase {
  public:
    static constexpr float kOpenAngle = -90;

    engine::ObjectRef<> LeftDoor;
    engine::ObjectRef<> RightDoor;
    float RotateSpeed = 3;
    bool m_isOpen = false;
    engine::TweenHandle m_leftTweener;
    engine::TweenHandle m_rightTweener;

    bool IsOpen() const { return m_isOpen; }
    TriType EntityType() const override { return TriType::OpenDoor; }
    void StartAction() override { SetRotate(true); }
    void RelatedHandle() override;
    // Restarts both wings' swing to -90: for ever back and forth with `isLoop`, else once.
    void SetRotate(bool isLoop);
};

// The switch of a door: touched, it vibrates and opens its related trigger, when one is set.
class QxTriggerSwitch : public QxTriggerBase {
  public:
    engine::ObjectRef<QxTriggerBase> RelatedTrigger;

    TriType EntityType() const override { return TriType::Switch; }
    void Trigger() override;
};

}  // namespace play
