/*
 * Relays BeginPlay and Stop to a legacy clip player held by handle, which is checked on every call
 * because the player may be gone.
 */
#include "core/anim/animation_play_clip.h"

#include "engine/animation/legacy_animation.h"
#include "engine/scene_object.h"

namespace core {

void AnimationPlayClip::Awake() {
    // A player assigned before waking is kept.
    if (Clip.Get() == nullptr) {
        Clip = engine::HandleOf(object().GetComponent<engine::LegacyAnimation>());
    }
}

void AnimationPlayClip::BeginPlay() {
    engine::LegacyAnimation* clip = Clip.Get();
    if (clip == nullptr) {
        return;
    }
    clip->Stop();
    if (!clip->default_clip.empty()) {
        clip->Play(clip->default_clip);
    }
}

void AnimationPlayClip::Stop() {
    if (engine::LegacyAnimation* clip = Clip.Get()) {
        clip->Stop();
    }
}

}  // namespace core
