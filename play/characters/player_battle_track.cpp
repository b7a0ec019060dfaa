// The player on the track's side of the fight: the reset to the start of the level and the
// revive after a death on the track.
#include <vector>

#include "core/events/messenger.h"
#include "engine/physics/placement.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "play/characters/qx_character_player.h"
#include "play/timeline/qx_character_entity.h"

namespace play {

namespace {

void ClearLocalRotation(engine::SceneObject* object) {
    if (object != nullptr) {
        object->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
}

}  // namespace

void QxCharacterPlayer::Reset() {
    m_targetX = 0;
    QxCharacterPlayerBattle::Reset();
    // Placed, not moved: the way back to the start passes no trigger of the rebuilt level.
    engine::Place(object(), m_basePos);
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (QxCharacterEntity* entity = m_characterEntity.Get()) {
        ClearLocalRotation(&entity->object());
    }
    ClearLocalRotation(m_characterAnimator->Modle());
    ChangeSkinColor(m_baseColor);
    core::Messenger::Broadcast<core::QxMacro::CHANGE_COLOR>(m_baseColor);
    m_currAmount = 0;
}

void QxCharacterPlayer::ReviveOnTrack() {
    // Without a known killer nothing is removed, but the player still stands up again.
    if (QxTriggerBase* killer = m_currTriTarget.Get()) {
        const TriType kind = killer->EntityType();
        engine::SceneObject* piece = killer->object().parent();
        std::vector<engine::Handle<engine::SceneObject>> doomed;
        if (piece != nullptr) {
            for (QxTriggerBase* other : piece->GetComponentsInChildren<QxTriggerBase>(true)) {
                if (other != killer && other->EntityType() == kind) {
                    doomed.push_back(other->object().handle());
                }
            }
        }
        doomed.push_back(killer->object().handle());
        // Handles: one of them may hold another, which then goes with it.
        for (const auto& handle : doomed) {
            if (engine::SceneObject* object = handle.Get()) {
                scene().DestroyImmediate(object);
            }
        }
    }
    m_targetX = 0;
    const glm::vec3 pos = transform().Position();
    engine::Place(object(), {0.0f, pos.y, pos.z});
    if (QxCharacterEntity* entity = m_characterEntity.Get()) {
        ClearLocalRotation(&entity->object());
    }
}

}  // namespace play
