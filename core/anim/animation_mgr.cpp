/*
 * Plays legacy clips and works out from length and speed when each should end, so the callback
 * comes from a timer and not from the player. Both PlayAnimationSpeed forms and
 * PlayAnimationOnTime only prepare arguments and end in PlayAnimationOnce, which looks up the
 * clip, stops it if it is running, starts it and schedules the callback. PlayAnimationLoop stands
 * apart and schedules nothing. Nothing here cancels a timer already started.
 */
#include "core/anim/animation_mgr.h"

#include <cmath>

#include "engine/animation/legacy_animation.h"

namespace core {

namespace {

constexpr float kMissingClipDelay = 0.5f;

void Schedule(const TimerCallBack& callback, float delay) {
    if (!callback.IsEmpty()) {
        TimerMgr::StartTimer(callback, delay);
    }
}

}  // namespace

float AnimationMgr::ExpectedDuration(float length, float speed) {
    // A clip played at speed s lasts its length divided by |s|; one that does not move at all
    // (speed 0 or not a number) is given its own length, so its callback still comes.
    const float rate = std::fabs(speed);
    if (!(rate > 0)) {
        return length;
    }
    // A 2 s clip takes 0.5 s at speed 4 or -4.
    return length / rate;
}

const engine::AnimationClip* AnimationMgr::PlayAnimationOnce(engine::LegacyAnimation* animation,
                                                             std::string_view act,
                                                             const TimerCallBack& callback,
                                                             float speed, float start,
                                                             float crossFade) {
    // A null player drops the callback, unlike a missing clip, which still schedules it.
    if (animation == nullptr) {
        return nullptr;
    }
    const engine::AnimationClip* clip = animation->FindClip(act);
    if (clip == nullptr) {
        Schedule(callback, kMissingClipDelay);
        return nullptr;
    }
    // Stopping first makes the clip restart from its first frame instead of carrying on.
    if (animation->IsPlaying(act)) {
        animation->Stop();
    }
    float d = ExpectedDuration(clip->length, speed);
    // d already includes the speed, so start counts in played seconds: a 2 s clip at speed 2 gives
    // d = 1, and a start of 0.4 leaves a callback delay of 0.6 s.
    if (start > 0) {
        if (d < start) {
            if (!callback.IsEmpty()) {
                callback();
            }
            return clip;
        }
        d -= start;
    }
    if (crossFade > 0) {
        // The fade takes at most half of d: with d = 0.6 and crossFade 0.5 it becomes 0.3.
        animation->CrossFade(act, d < 2 * crossFade ? d / 2 : crossFade);
    } else {
        animation->Play(act);
    }
    animation->SetSpeed(speed);
    Schedule(callback, d);
    return clip;
}

const engine::AnimationClip* AnimationMgr::PlayAnimationSpeed(engine::LegacyAnimation* animation,
                                                              std::string_view act, float speed) {
    // The empty callback makes Schedule skip the timer.
    return PlayAnimationOnce(animation, act, TimerCallBack(), speed, 0, 0);
}

const engine::AnimationClip* AnimationMgr::PlayAnimationSpeed(engine::LegacyAnimation* animation,
                                                              std::string_view act,
                                                              const TimerCallBack& callback,
                                                              float speed) {
    return PlayAnimationOnce(animation, act, callback, speed, 0, 0);
}

const engine::AnimationClip* AnimationMgr::PlayAnimationOnTime(engine::LegacyAnimation* animation,
                                                               std::string_view act,
                                                               float allTime) {
    return PlayAnimationOnTime(animation, act, allTime, TimerCallBack());
}

const engine::AnimationClip* AnimationMgr::PlayAnimationOnTime(engine::LegacyAnimation* animation,
                                                               std::string_view act, float allTime,
                                                               const TimerCallBack& callback) {
    // A time of 0 or less has no speed to give: play at the clip's own speed.
    const float speed = allTime > 0 ? GetAniLength(animation, act) / allTime : 1.0f;
    return PlayAnimationOnce(animation, act, callback, speed, 0, 0);
}

void AnimationMgr::PlayAnimationLoop(engine::LegacyAnimation* animation, std::string_view act,
                                     float speed) {
    // This also guarantees that FindClip below is not null when its loop flag is read.
    if (!HaveAnimation(animation, act)) {
        return;
    }
    // The player cannot turn looping on for a running clip, so one that does not loop by
    // itself is restarted looping.
    if (!animation->IsPlaying(act) || !animation->FindClip(act)->loop) {
        animation->Play(act, true);
    }
    animation->SetSpeed(speed);
}

float AnimationMgr::GetAniLength(engine::LegacyAnimation* animation, std::string_view name) const {
    const engine::AnimationClip* clip = animation != nullptr ? animation->FindClip(name) : nullptr;
    return clip != nullptr ? clip->length : 0;
}

bool AnimationMgr::HaveAnimation(engine::LegacyAnimation* animation, std::string_view name) const {
    return animation != nullptr && animation->FindClip(name) != nullptr;
}

}  // namespace core
