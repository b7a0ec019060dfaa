/*
 * Moves a timeline forward by the scene clock each frame and acts on what the step crossed. Update
 * computes the new time, Advance fires animations, vibrations and signals whose start lies in the
 * step, UpdateShot then chooses the camera, and reaching the end calls Stop. Signal listeners can
 * call back into the director in the middle of a step, so Advance reports whether the play is
 * still the same one. The brain, cameras and animators are held through handles and looked up
 * again at each use.
 */
#include "engine/timeline/timeline_director.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/timeline/vibration_sink.h"

namespace engine {
namespace {

// Both bounds are shifted by the same epsilon, so successive steps meet without overlap: an item
// at 2 fires in the step 1 to 2 and not again in 2 to 3. Only an inclusive step also takes items
// at its own start, such as a signal at 0.
bool Within(double t, double from, double to, bool inclusive) {
    return (inclusive ? t >= from - kTimeEpsilon : t > from + kTimeEpsilon) &&
           t <= to + kTimeEpsilon;
}

}  // namespace

void TimelineDirector::SetAsset(std::shared_ptr<const TimelineAsset> asset) {
    // Stops first, so the old timeline's shot is released before the asset changes.
    Stop();
    asset_ = std::move(asset);
    // Drops the old shot bindings and keeps one slot per shot, which ShotCamera relies on when it
    // indexes. Bind shots after setting the asset; animator bindings go by track name and survive.
    shot_cameras_.assign(asset_ ? asset_->shots.size() : 0, Handle<Component>());
}

void TimelineDirector::Play() {
    // A second call during a play must not set fresh_ again, or items at the current time would
    // fire twice.
    if (!asset_ || playing_) {
        return;
    }
    playing_ = true;
    fresh_ = true;
}

void TimelineDirector::Pause() {
    playing_ = false;
}

void TimelineDirector::Stop() {
    playing_ = false;
    time_ = 0;
    ReleaseShot();
}

void TimelineDirector::SetTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, duration());
    // Makes the next step inclusive, so an item exactly at the new time still fires.
    fresh_ = true;
}

double TimelineDirector::duration() const {
    return asset_ ? asset_->duration : 0;
}

void TimelineDirector::BindBrain(CameraBrain* brain) {
    brain_ = brain != nullptr ? brain->handle() : Handle<Component>();
}

CameraBrain* TimelineDirector::brain() const {
    // The cast holds because BindBrain is the only place that stores this handle.
    return static_cast<CameraBrain*>(brain_.Get());
}

void TimelineDirector::BindShot(size_t shot, VirtualCamera* camera) {
    if (shot < shot_cameras_.size()) {
        shot_cameras_[shot] = camera != nullptr ? camera->handle() : Handle<Component>();
    }
}

VirtualCamera* TimelineDirector::ShotCamera(size_t shot) const {
    if (!asset_ || shot >= asset_->shots.size()) {
        return nullptr;
    }
    // A binding whose camera is gone falls through to the search by name.
    if (auto* bound = static_cast<VirtualCamera*>(shot_cameras_[shot].Get())) {
        return bound;
    }
    for (VirtualCamera* c : scene().FindComponents<VirtualCamera>()) {
        if (c->object().name() == asset_->shots[shot].camera) {
            return c;
        }
    }
    return nullptr;
}

void TimelineDirector::BindAnimator(std::string_view track, Animator* animator) {
    if (animator == nullptr) {
        if (auto it = animators_.find(track); it != animators_.end()) {
            animators_.erase(it);
        }
        return;
    }
    animators_.insert_or_assign(std::string(track), animator->handle());
}

Animator* TimelineDirector::BoundAnimator(std::string_view track) const {
    auto it = animators_.find(track);
    return it != animators_.end() ? static_cast<Animator*>(it->second.Get()) : nullptr;
}

void TimelineDirector::Awake() {
    if (play_on_awake) {
        Play();
    }
}

void TimelineDirector::OnDisable() {
    // playing_ and time_ stay as they are, so the play goes on from the same time when updates run
    // again.
    ReleaseShot();
}

void TimelineDirector::Update() {
    if (!playing_ || !asset_) {
        return;
    }
    const double from = time_;
    const bool inclusive = fresh_;
    // Cleared before Advance, so that a listener calling SetTime can set it again for the next
    // step.
    fresh_ = false;
    // Capped at the end: 9.9 plus 0.3 with a duration of 10 gives 10, and items at 10 still fire.
    time_ = std::min(time_ + scene().clock().delta_time, asset_->duration);
    // After a false return asset_ may be null or another timeline, so nothing below may use it.
    if (!Advance(from, time_, inclusive)) {
        return;
    }
    UpdateShot(time_);
    if (time_ + kTimeEpsilon >= asset_->duration) {
        Stop();
    }
}

bool TimelineDirector::Advance(double from, double to, bool inclusive) {
    const std::shared_ptr<const TimelineAsset> asset = asset_;  // a signal may replace it
    for (const auto& track : asset->animation_tracks) {
        for (const auto& clip : track.clips) {
            if (Within(clip.start, from, to, inclusive)) {
                if (Animator* animator = BoundAnimator(track.name)) {
                    animator->Play(clip.state);
                }
            }
        }
    }
    for (const auto& v : asset->vibrations) {
        if (Within(v.start, from, to, inclusive)) {
            if (auto sink = CurrentVibrationSink()) {
                sink->Vibrate(VibrationMilliseconds(v.duration), v.amplitude);
            }
        }
    }
    // Signals go last, so a listener that stops the play does not hold back this step's animations
    // or vibrations.
    for (const auto& s : asset->signals) {
        if (!Within(s.time, from, to, inclusive)) {
            continue;
        }
        // Handles are gathered before any call, since a listener may destroy or disable another
        // one; each is checked again just before its turn.
        std::vector<Handle<Component>> listeners;
        for (auto* l : object().GetComponents<TimelineSignalListener>()) {
            listeners.push_back(dynamic_cast<Component*>(l)->handle());
        }
        for (const auto& h : listeners) {
            if (Component* c = h.Get(); c != nullptr && c->IsActiveAndEnabled()) {
                auto* listener = dynamic_cast<TimelineSignalListener*>(c);
                scene().CallInto(*c, "OnTimelineSignal",
                                 [&] { listener->OnTimelineSignal(s.name); });
            }
        }
        // Tested after all listeners have had the signal, so a stop by one does not keep it from
        // the others, only later signals.
        if (!playing_ || asset_ != asset) {
            return false;  // stopped (or given another timeline) by the signal
        }
    }
    return true;
}

void TimelineDirector::UpdateShot(double at) {
    VirtualCamera* wanted = nullptr;
    // There is no early exit, so the latest-starting shot wins an overlap: with shots 0 to 5 and 4
    // to 8, time 4.5 shows the second. If that one has no camera, the earlier shot is not used
    // instead.
    for (size_t i = 0; i < asset_->shots.size(); ++i) {
        const auto& shot = asset_->shots[i];
        // The end is exclusive, so at 5 a shot from 0 to 5 has given way to one starting at 5.
        if (at + kTimeEpsilon >= shot.start && at < shot.start + shot.duration - kTimeEpsilon) {
            wanted = ShotCamera(i);
        }
    }
    CameraBrain* b = brain();
    if (b == nullptr) {
        b = scene().FindComponent<CameraBrain>();
    }
    if (b == nullptr) {
        return;
    }
    if (wanted != nullptr) {
        b->SetOverride(wanted);
        shown_ = wanted->handle();
    } else {
        ReleaseShot();
    }
}

void TimelineDirector::ReleaseShot() {
    if (!shown_) {
        return;
    }
    CameraBrain* b = brain();
    if (b == nullptr) {
        b = scene().FindComponent<CameraBrain>();
    }
    // Clears the override only if it is still this director's camera, so one set by other code
    // since then stays.
    if (b != nullptr && b->override_camera() == shown_.Get()) {
        b->SetOverride(nullptr);
    }
    shown_ = Handle<Component>();
}

}  // namespace engine
