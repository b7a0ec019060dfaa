/*
 * Plays and queries legacy clips. The overloads that take an object look up its component and hand
 * the result, nullptr included, to the component overloads.
 */
#include "core/utils/qx_animation_utils.h"

#include "engine/animation/legacy_animation.h"
#include "engine/scene_object.h"

namespace core {

bool QxAnimationUtils::Play(engine::LegacyAnimation* animation, std::string_view name, bool loop) {
    if (animation == nullptr) {
        return false;
    }
    // Checked before Stop, so an unknown name leaves the current clip running. The result is still
    // true, since it reports the component and not the clip.
    if (animation->FindClip(name) != nullptr) {
        animation->Stop();
        animation->Play(name, loop);
    }
    return true;
}

bool QxAnimationUtils::Play(engine::SceneObject* object, std::string_view name, bool loop) {
    return object != nullptr && Play(object->GetComponent<engine::LegacyAnimation>(), name, loop);
}

bool QxAnimationUtils::IsPlaying(const engine::LegacyAnimation* animation, std::string_view name) {
    return animation != nullptr && animation->IsPlaying(name);
}

bool QxAnimationUtils::IsPlaying(const engine::SceneObject* object, std::string_view name) {
    return object != nullptr && IsPlaying(object->GetComponent<engine::LegacyAnimation>(), name);
}

}  // namespace core
