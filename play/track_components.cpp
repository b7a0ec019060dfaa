/*
 * Tells the component registry which player and track classes there are, under which names, and
 * which of their members can be set as fields. One function holds a chain for each class: Register
 * names the class, and each Field call ties a name to a member pointer. The compiler checks the
 * pointers but not the strings, so a misspelled name still builds.
 */
#include "play/track_components.h"

#include "engine/templates/component_registry.h"
#include "play/characters/qx_character_player.h"
#include "play/triggers/track_breakables.h"
#include "play/triggers/track_door.h"
#include "play/triggers/track_gate.h"
#include "play/triggers/track_markers.h"
#include "play/triggers/track_obstacles.h"
#include "play/triggers/track_pickups.h"

namespace play {

void RegisterTrackComponents(engine::ComponentRegistry& registry) {
    using P = QxCharacterPlayer;
    // A member pointer has the type of the class that declares the member, so for an inherited
    // member &P::X is not typed as a pointer into P. The casts on HurtEff and ColorType_ spell out
    // the P form for Field.
    registry.Register<P>("QxCharacterPlayer")
        .Field("HurtEff", static_cast<engine::ObjectRef<> P::*>(&P::HurtEff))
        .Field("CharacterCollider", &P::CharacterCollider)
        .Field("ChangeColorGreen", &P::ChangeColorGreen)
        .Field("ChangeColorYellow", &P::ChangeColorYellow)
        .Field("ChangeColorRed", &P::ChangeColorRed)
        .Field("ColorGreen", &P::ColorGreen)
        .Field("ColorYellow", &P::ColorYellow)
        .Field("ColorRed", &P::ColorRed)
        .Field("GetGoldEff", &P::GetGoldEff)
        .Field("BurstEff", &P::BurstEff)
        .Field("LvUpEff", &P::LvUpEff)
        .Field("MoveSpeed", &P::MoveSpeed)
        .Field("WalkSpeed", &P::WalkSpeed)
        .Field("LavaSpeed", &P::LavaSpeed)
        .Field("PushSpeed", &P::PushSpeed)
        .Field("LavaDelayTime", &P::LavaDelayTime)
        .Field("SidesXSpeed", &P::SidesXSpeed)
        .Field("MouseDelta", &P::MouseDelta)
        .Field("ScaleMax", &P::ScaleMax)
        .Field("ScaleMin", &P::ScaleMin)
        .Field("ScaleStep", &P::ScaleStep)
        .Field("ColorType", static_cast<ColorType P::*>(&P::ColorType_));

    // RotateSpeed is registered again for other classes below; each entry belongs to its own
    // class, so a field added here does not reach them.
    registry.Register<QxTriggerObstacleMove>("QxTriggerObstacleMove")
        .Field("MoveX", &QxTriggerObstacleMove::MoveX)
        .Field("MoveSpeed", &QxTriggerObstacleMove::MoveSpeed)
        .Field("RotateSpeed", &QxTriggerObstacleMove::RotateSpeed);
    registry.Register<QxTriggerObstacleRotate>("QxTriggerObstacleRotate")
        .Field("RotateSpeed", &QxTriggerObstacleRotate::RotateSpeed);
    registry.Register<TriggerObstacleRotateArea>("TriggerObstacleRotateArea")
        .Field("RotateTarget", &TriggerObstacleRotateArea::RotateTarget)
        .Field("RotateSpeed", &TriggerObstacleRotateArea::RotateSpeed);
    // The field is "ColorType" though the member is ColorType_. Renaming the member needs only a
    // new pointer, while changing the string changes the name the registry knows.
    registry.Register<QxTriggerChangeColor>("QxTriggerChangeColor")
        .Field("ColorType", &QxTriggerChangeColor::ColorType_);
    // Here "m_skinName" keeps its prefix, so a field's name cannot be derived from its member by
    // one rule; the literal is what counts.
    registry.Register<QxTriggerColorItem>("QxTriggerColorItem")
        .Field("ColorType", &QxTriggerColorItem::ColorType_)
        .Field("m_skinName", &QxTriggerColorItem::m_skinName);
    registry.Register<QxTriggerGem>("QxTriggerGem");
    registry.Register<QxTriggerKey>("QxTriggerKey");
    registry.Register<QxTriggerOpenDoor>("QxTriggerOpenDoor")
        .Field("LeftDoor", &QxTriggerOpenDoor::LeftDoor)
        .Field("RightDoor", &QxTriggerOpenDoor::RightDoor)
        .Field("RotateSpeed", &QxTriggerOpenDoor::RotateSpeed);
    registry.Register<QxTriggerSwitch>("QxTriggerSwitch")
        .Field("RelatedTrigger", &QxTriggerSwitch::RelatedTrigger);
    registry.Register<QxTriggerPlank>("QxTriggerPlank");
    registry.Register<QxTriggerWall>("QxTriggerWall")
        .Field("Wall", &QxTriggerWall::Wall)
        .Field("WallEff", &QxTriggerWall::WallEff);
    // From here on classes are registered by name alone. A member of theirs that should become
    // settable needs a Field call here.
    registry.Register<QxTriggerBossWar>("QxTriggerBossWar");
    registry.Register<QxTriggerEnd>("QxTriggerEnd");
    registry.Register<QxTriggerEnterSlope>("QxTriggerEnterSlope");
    registry.Register<QxTriggerFlyEnd>("QxTriggerFlyEnd");
    registry.Register<QxTriggerLava>("QxTriggerLava");
}

}  // namespace play
