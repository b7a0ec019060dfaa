/*
 * Loosens a plank row or a brick wall by changing the settings of the rigid bodies below it. Push
 * acts at once and may leave gravity to Burst, a routine that waits in real time; the wall's
 * Trigger leaves all its work to DelayTri through a timer. Planks, wall and effect are reached
 * through handles that are tested at each use, so an empty one is skipped.
 */
#include "play/triggers/track_breakables.h"

#include "core/timers/timer_mgr.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"
#include "platform/sdk/qx_sdk_mgr.h"

namespace play {

void QxTriggerPlank::Push(bool isCollapse) {
    // Emptied first so that a second Push does not list a body twice.
    m_plankRigibodys.clear();
    for (engine::RigidBody* body : object().GetComponentsInChildren<engine::RigidBody>(true)) {
        m_plankRigibodys.push_back(engine::HandleOf(body));
    }
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        sdk->Shake(platform::ShakeType::Long);
    }
    for (const auto& handle : m_plankRigibodys) {
        if (engine::RigidBody* body = handle.Get()) {
            body->drag = 0;
            body->use_gravity = !isCollapse;
        }
    }
    if (isCollapse) {
        StartRoutine(Burst());
    }
}

engine::Routine QxTriggerPlank::Burst() {
    co_await engine::WaitRealSeconds(kCollapseDelay);
    for (const auto& handle : m_plankRigibodys) {
        if (engine::RigidBody* body = handle.Get()) {
            body->use_gravity = true;
        }
    }
}

void QxTriggerWall::Trigger() {
    core::TimerMgr::StartTimer({this, &QxTriggerWall::DelayTri}, kBreakDelay);
}

void QxTriggerWall::DelayTri() {
    if (engine::SceneObject* wall = Wall.Get()) {
        for (engine::RigidBody* body : wall->GetComponentsInChildren<engine::RigidBody>(true)) {
            body->constraints = engine::BodyConstraint::None;
            body->angular_drag = 0;
            body->drag = 0;
        }
    }
    if (engine::SceneObject* effect = WallEff.Get()) {
        effect->SetActive(true);
    }
}

}  // namespace play
