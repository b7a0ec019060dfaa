#pragma once

#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/templates/object_ref.h"
#include "play/triggers/qx_trigger_base.h"

namespace engine {
class RigidBody;
}

namespace play {

// A row of planks across the track. The strong player knocks them forward (without gravity for
// half a second, then they fall); the weak one dies and they drop at once.
class QxTriggerPlank : public QxTriggerBase {
  public:
    // Real seconds the knocked planks float before they fall.
    static constexpr float kCollapseDelay = 0.5f;

    std::vector<engine::Handle<engine::RigidBody>> m_plankRigibodys;

    TriType EntityType() const override { return TriType::Plank; }
    // Takes every rigid body on the plank and below it, vibrates, sets their drag to 0 and
    // gravity on (off with `isCollapse`, turned on kCollapseDelay real seconds later).
    void Push(bool isCollapse);

  private:
    engine::Routine Burst();
};

// A wall of bricks: the player walks up to it and pushes; broken, its bricks are freed and its
// break effect shows.
class QxTriggerWall : public QxTriggerBase {
  public:
    static constexpr float kBreakDelay = 0.1f;

    engine::ObjectRef<> Wall;
    engine::ObjectRef<> WallEff;

    TriType EntityType() const override { return TriType::Wall; }
    // Breaks the wall kBreakDelay seconds later (a timer of the timer manager): DelayTri.
    void Trigger() override;
    // Frees every rigid body under Wall (no constraints, no drag) and shows WallEff.
    void DelayTri();
};

}  // namespace play
