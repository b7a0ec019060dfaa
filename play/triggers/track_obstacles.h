#pragma once

#include <cstdint>

#include "play/triggers/qx_trigger_base.h"

namespace play {

// An obstacle that slides between its local x at wake-up and MoveX (one leg every MoveSpeed
// seconds, back and forth, linear) and spins about its y axis, from the first GAME_START on.
class QxTriggerObstacleMove : public QxTriggerBase {
  public:
    float MoveX = 0;
    float MoveSpeed = 1;
    float RotateSpeed = 10;  // degrees per second
    float m_targetX = 0;
    float m_baseX = 0;

    TriType EntityType() const override { return TriType::Obstacle; }
    void OnAwake() override;
    void OnUpdate() override;
    void StartAction() override;
};

// An obstacle that spins about its y axis by RotateSpeed degrees per second of fixed step, from
// the first GAME_START on.
class QxTriggerObstacleRotate : public QxTriggerBase {
  public:
    float RotateSpeed = 1;

    TriType EntityType() const override { return TriType::Obstacle; }

  private:
    void FixedUpdate() override;
};

// An obstacle that swings its local z angle to RotateTarget and back (one swing every
// RotateSpeed seconds, linear), from the first GAME_START on.
class TriggerObstacleRotateArea : public QxTriggerBase {
  public:
    int32_t RotateTarget = 90;
    float RotateSpeed = 10;

    TriType EntityType() const override { return TriType::Obstacle; }
    void StartAction() override;
};

// Turns `transform` about its own y axis by `degrees`.
void SpinAboutY(engine::Transform& transform, float degrees);

}  // namespace play
