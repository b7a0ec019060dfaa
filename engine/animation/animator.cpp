/*
 * Plays a controller's states on an object by moving a child along the clip's offset track. Play
 * and CrossFade both go through Begin, which selects the state and its clip and restarts the time.
 * Update advances that time, applies the pose and then calls the end callback. Start plays the
 * default state unless a state is already set.
 */
#include "engine/animation/animator.h"

#include <utility>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/templates/resource_data.h"

namespace engine {

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    state_.clear();
    previous_.clear();
    // The clip came from the old controller, which may be gone by now, so it is cleared before
    // ApplyPose reads it. With no clip, ApplyPose puts moved children back at rest.
    clip_ = nullptr;
    on_end_ = nullptr;
    fade_duration_ = 0;
    ApplyPose();
}

bool Animator::LoadController(std::string_view path) {
    // Kept even when loading fails, while the controller in use and its state stay as they were.
    controller_path = std::string(path);
    auto loaded = LoadResourceData<AnimatorController>(path, "animator controller");
    if (!loaded) {
        return false;
    }
    SetController(std::move(loaded));
    return true;
}

bool Animator::Play(std::string_view state, EndCallback on_end) {
    return Begin(state, 0, std::move(on_end));
}

bool Animator::CrossFade(std::string_view state, float normalized_duration, EndCallback on_end) {
    return Begin(state, normalized_duration > 0 ? normalized_duration : 0, std::move(on_end));
}

bool Animator::Begin(std::string_view state, float fade, EndCallback on_end) {
    const AnimatorController::State* s = controller_ ? controller_->FindState(state) : nullptr;
    // An unknown name changes nothing: the current state and its callback go on.
    if (s == nullptr) {
        log::Warning("Animator on '" + object().name() + "': no state '" + std::string(state) +
                     "'");
        return false;
    }
    previous_ = state_;
    state_ = s->name;
    clip_ = controller_->FindClip(s->clip);
    state_speed_ = s->speed;
    elapsed_ = 0;
    // The fade is a share of the new clip's length: 0.25 of a 2 second clip lasts 0.5 seconds.
    // With no state before, there is nothing to fade from.
    fade_duration_ = clip_ != nullptr && !previous_.empty() ? fade * clip_->length : 0;
    fade_elapsed_ = 0;
    // A callback still waiting from the state before is dropped without being called.
    on_end_ = std::move(on_end);
    ApplyPose();
    return true;
}

float Animator::normalized_time() const {
    return clip_ != nullptr && clip_->length > 0 ? elapsed_ / clip_->length : 0;
}

float Animator::ClipLength(std::string_view clip) const {
    const AnimationClip* c = controller_ ? controller_->FindClip(clip) : nullptr;
    return c != nullptr ? c->length : 0;
}

void Animator::Start() {
    if (state_.empty() && controller_ && !controller_->default_state.empty()) {
        Play(controller_->default_state);
    }
}

void Animator::Update() {
    if (clip_ == nullptr) {
        return;
    }
    const float dt = static_cast<float>(scene().clock().delta_time);
    elapsed_ += dt * speed_ * (state_speed_ > 0 ? state_speed_ : 0);
    fade_elapsed_ += dt;
    ApplyPose();
    // A looping clip gets here too, at the end of its first pass.
    if (!on_end_.IsEmpty() && elapsed_ + static_cast<float>(kTimeEpsilon) >= clip_->length) {
        // Taken out before the call, so it runs once and a callback set by a Play inside it is
        // kept.
        std::exchange(on_end_, {})();  // may play another state
    }
}

void Animator::ApplyPose() {
    const ChildOffsetTrack* track =
        clip_ != nullptr && clip_->child_offset ? &*clip_->child_offset : nullptr;
    // Children that an earlier clip moved and this one does not go back to their rest positions.
    for (auto& [path, rest] : rest_positions_) {
        if (track == nullptr || track->child != path) {
            if (SceneObject* child = object().FindChild(path)) {
                child->transform().SetLocalPosition(rest);
            }
        }
    }
    if (track == nullptr) {
        return;
    }
    SceneObject* child = object().FindChild(track->child);
    if (child == nullptr) {
        return;
    }
    // The rest position is remembered the first time a child is animated. Offsets are added to it,
    // not to the current position, so they do not pile up from frame to frame: rest (1, 0, 0) with
    // offset (0, 2, 0) gives (1, 2, 0).
    auto rest = rest_positions_.find(track->child);
    if (rest == rest_positions_.end()) {
        rest = rest_positions_.emplace(track->child, child->transform().local_position()).first;
    }
    const float t = ClipTime(elapsed_, clip_->length, clip_->loop);
    child->transform().SetLocalPosition(rest->second + track->Sample(t));
}

}  // namespace engine
