/*
 * Plays one clip at a time by name. Play picks the clip and rewinds, then Update adds scaled frame
 * time and clears the playing flag at the end of a clip that does not loop.
 */
#include "engine/animation/legacy_animation.h"

#include "engine/scene.h"

namespace engine {

const AnimationClip* LegacyAnimation::FindClip(std::string_view name) const {
    for (const AnimationClip& c : clips) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

bool LegacyAnimation::Play(std::string_view name, bool loop) {
    const AnimationClip* clip = FindClip(name.empty() ? std::string_view(default_clip) : name);
    if (clip == nullptr) {
        return false;
    }
    // The name is kept instead of the pointer, because `clips` is public and may change during
    // playback; Update looks the clip up again.
    current_ = clip->name;
    elapsed_ = 0;
    looping_ = loop || clip->loop;
    playing_ = true;
    return true;
}

bool LegacyAnimation::CrossFade(std::string_view name, float fade_seconds, bool loop) {
    (void)fade_seconds;  // no blending to show headless
    return Play(name, loop);
}

void LegacyAnimation::Stop() {
    playing_ = false;
    elapsed_ = 0;
}

void LegacyAnimation::Start() {
    // A clip already started by an earlier Play is not replaced by the default.
    if (play_automatically && !playing_ && !default_clip.empty()) {
        Play();
    }
}

void LegacyAnimation::Update() {
    if (!playing_) {
        return;
    }
    elapsed_ += static_cast<float>(scene().clock().delta_time) * speed_;
    const AnimationClip* clip = FindClip(current_);
    // Playback also ends when the clip has left the list. The epsilon absorbs rounding in the
    // summed frame times.
    if (clip == nullptr ||
        (!looping_ && elapsed_ + static_cast<float>(kTimeEpsilon) >= clip->length)) {
        playing_ = false;
    }
}

}  // namespace engine
