/*
 * Fills the component registry with the types a template can name. Each type goes in under a fixed
 * string, followed by the fields that can be set on it, given as pairs of a string key and a
 * member pointer. No component is created here. The calls run straight down without branches, from
 * the characters through the level and camera types to the editor ones, and the same registry then
 * goes on to RegisterTrackComponents.
 */
#include "play/play_components.h"

#include "engine/templates/component_registry.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/cameras/camera_mgr.h"
#include "play/characters/qx_characrer_boss.h"
#include "play/characters/qx_character_base.h"
#include "play/characters/qx_character_big_boss.h"
#include "play/characters/qx_character_box.h"
#include "play/characters/qx_player_facade.h"
#include "play/finish/qx_combat_settlement.h"
#include "play/finish/qx_finish_segment.h"
#include "play/level/game_mgr.h"
#include "play/state_machine/entity_messaging.h"
#include "play/timeline/editor_components.h"
#include "play/timeline/qx_character_entity.h"
#include "play/track_components.h"

namespace play {

// The strings are the keys and are independent of the C++ identifiers, so a member can be renamed
// while its string stays as it is, but a changed string no longer matches data written with the
// old one. The two can differ, as with "ColorType" and the member ColorType_.
void RegisterPlayComponents(engine::ComponentRegistry& registry) {
    registry.Register<QxCharacterBase>("QxCharacterBase")
        .Field("m_initHp", &QxCharacterBase::m_initHp)
        .Field("m_initDamage", &QxCharacterBase::m_initDamage)
        .Field("m_damage", &QxCharacterBase::m_damage)
        .Field("m_intervalAttack", &QxCharacterBase::m_intervalAttack)
        .Field("HurtEff", &QxCharacterBase::HurtEff);
    // The address of an inherited member carries the base class in its type, so the field type is
    // spelled out here instead of being left to deduction.
    registry.Register<QxCharacrerBoss>("QxCharacrerBoss")
        .Field<engine::ObjectRef<>>("HurtEff", &QxCharacrerBoss::HurtEff)
        .Field("FlyAwayEff", &QxCharacrerBoss::FlyAwayEff)
        .Field("BossBoot", &QxCharacrerBoss::BossBoot);
    registry.Register<QxCharacterBigBoss>("QxCharacterBigBoss")
        .Field<engine::ObjectRef<>>("HurtEff", &QxCharacterBigBoss::HurtEff)
        .Field("LockTarget", &QxCharacterBigBoss::LockTarget)
        .Field("GiddinessEff", &QxCharacterBigBoss::GiddinessEff)
        .Field("HitGroundEff", &QxCharacterBigBoss::HitGroundEff);
    registry.Register<QxCharacterBox>("QxCharacterBox")
        .Field<engine::ObjectRef<>>("HurtEff", &QxCharacterBox::HurtEff);
    registry.Register<QxCombatSettlement>("QxCombatSettlement")
        .Field("DisPlayGo", &QxCombatSettlement::DisPlayGo)
        .Field("FinishSegmentGo", &QxCombatSettlement::FinishSegmentGo)
        .Field("FinishWall", &QxCombatSettlement::FinishWall);
    registry.Register<QxFinishSegment>("QxFinishSegment")
        .Field("Mr", &QxFinishSegment::Mr)
        .Field("TmpGui", &QxFinishSegment::TmpGui);
    // The three values also listed for QxCharacterBase have their types spelled out, as HurtEff
    // does above; ColorType_ needs no such help.
    registry.Register<QxPlayerFacade>("QxPlayerFacade")
        .Field("ColorType", &QxPlayerFacade::ColorType_)
        .Field<int32_t>("m_initHp", &QxPlayerFacade::m_initHp)
        .Field<int32_t>("m_initDamage", &QxPlayerFacade::m_initDamage)
        .Field<float>("m_intervalAttack", &QxPlayerFacade::m_intervalAttack);
    // Only what is set up on the scene object is listed. The map root, the boss handle, the
    // trigger and building lists and the power values are left out because they are filled at run
    // time, the power tunables from the configuration. m_floorLen starts from its initializer, 24.
    registry.Register<GameMgr>("GameMgr")
        .Field("FlyCurve", &GameMgr::FlyCurve)
        .Field("FinishEff", &GameMgr::FinishEff)
        .Field("BuildingParent", &GameMgr::BuildingParent)
        .Field("EndArchway", &GameMgr::EndArchway)
        .Field("FloorPrefab", &GameMgr::FloorPrefab)
        .Field("FloorGroupParent", &GameMgr::FloorGroupParent)
        .Field("FollowGo", &GameMgr::FollowGo)
        .Field("m_floorLen", &GameMgr::m_floorLen)
        .Field("EndPlat", &GameMgr::EndPlat)
        .Field("BossArea", &GameMgr::BossArea)
        .Field("NormalArea", &GameMgr::NormalArea);
    registry.Register<QxCameraController>("QxCameraController")
        .Field("CameraBrain", &QxCameraController::CameraBrain)
        .Field("TargetGroup", &QxCameraController::TargetGroup);
    registry.Register<CameraMgr>("CameraMgr")
        .Field("ResetDuring", &CameraMgr::ResetDuring)
        .Field("LimitOffZ", &CameraMgr::LimitOffZ)
        .Field("NormalView", &CameraMgr::NormalView);
    registry.Register<QxCharacterEntity>("QxCharacterEntity")
        .Field("m_hurtEffGo", &QxCharacterEntity::m_hurtEffGo);
    // Registered without fields: the one thing this component holds is a static handle set in
    // Awake, which is not per-object data.
    registry.Register<MyStateMachine::EntityMessageManager>("EntityMessageManager");
    registry.Register<FatalityEditor>("FatalityEditor");
    registry.Register<BigBossFatalityEditor>("BigBossFatalityEditor");
    registry.Register<BoxFatalityEditor>("BoxFatalityEditor");
    registry.Register<AttackEditor>("AttackEditor");
    registry.Register<TestRigidBody>("TestRigidBody");
    registry.Register<TestRigidBody1>("TestRigidBody1").Field("m_force", &TestRigidBody1::m_force);
    RegisterTrackComponents(registry);
}

}  // namespace play
