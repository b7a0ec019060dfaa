#include "play/play_components.h"

#include "engine/templates/component_registry.h"
#include "play/cameras/camera_mgr.h"
#include "play/cameras/qx_camera_controller.h"
#include "play/characters/qx_character_base.h"
#include "play/state_machine/entity_messaging.h"
#include "play/timeline/editor_components.h"
#include "play/timeline/qx_character_entity.h"

namespace play {

void RegisterPlayComponents(engine::ComponentRegistry& registry) {
    registry.Register<QxCharacterBase>("QxCharacterBase")
        .Field("m_initHp", &QxCharacterBase::m_initHp)
        .Field("m_initDamage", &QxCharacterBase::m_initDamage)
        .Field("m_damage", &QxCharacterBase::m_damage)
        .Field("m_intervalAttack", &QxCharacterBase::m_intervalAttack)
        .Field("HurtEff", &QxCharacterBase::HurtEff);
    registry.Register<QxCameraController>("QxCameraController")
        .Field("CameraBrain", &QxCameraController::CameraBrain)
        .Field("TargetGroup", &QxCameraController::TargetGroup);
    registry.Register<CameraMgr>("CameraMgr")
        .Field("ResetDuring", &CameraMgr::ResetDuring)
        .Field("LimitOffZ", &CameraMgr::LimitOffZ)
        .Field("NormalView", &CameraMgr::NormalView);
    registry.Register<QxCharacterEntity>("QxCharacterEntity")
        .Field("m_hurtEffGo", &QxCharacterEntity::m_hurtEffGo);
    registry.Register<MyStateMachine::EntityMessageManager>("EntityMessageManager");
    registry.Register<FatalityEditor>("FatalityEditor");
    registry.Register<BigBossFatalityEditor>("BigBossFatalityEditor");
    registry.Register<BoxFatalityEditor>("BoxFatalityEditor");
    registry.Register<AttackEditor>("AttackEditor");
    registry.Register<TestRigidBody>("TestRigidBody");
    registry.Register<TestRigidBody1>("TestRigidBody1").Field("m_force", &TestRigidBody1::m_force);
}

}  // namespace play
