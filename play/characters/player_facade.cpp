// The player's model operations in their plainest form: the skin of the current colour on the
// model found under the character. The full model, skin and cap handling replaces this file.
#include "engine/render/renderer.h"
#include "engine/scene_object.h"
#include "play/characters/qx_character_player.h"
#include "play/timeline/qx_character_entity.h"
#include "play/triggers/track_pickups.h"

namespace play {

void QxCharacterPlayer::ChangeSkinColor(ColorType color) {
    ColorType_ = color;
    ApplySkinColor(m_chracterRenderer.Get(), m_skinName, color);
}

void QxCharacterPlayer::ChangeWeapon(const std::string& weaponName) {
    m_weaponName = weaponName;
    m_characterAnimator->Init(&object());
    m_characterEntity = engine::HandleOf(object().GetComponentInChildren<QxCharacterEntity>());
    m_chracterRenderer =
        engine::HandleOf(object().GetComponentInChildren<engine::SkinnedMeshRenderer>());
    SwitchState(ActStateType::Idle);
}

void QxCharacterPlayer::InitFacade() {
    ChangeWeapon(m_weaponName);
}

}  // namespace play
