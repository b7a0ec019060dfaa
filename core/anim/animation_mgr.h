#pragma once

#include <string_view>

#include "core/framework/singleton.h"
#include "core/timers/timer_mgr.h"

namespace engine {
class LegacyAnimation;
struct AnimationClip;
}  // namespace engine

namespace core {

// Plays clips of legacy clip players with a callback when they are expected to end, scheduled
// with TimerMgr. Every operation accepts a null player and does nothing then. The play
// operations return the clip played, or nullptr when nothing was played. Main thread only.
class AnimationMgr : public Singleton<AnimationMgr> {
  public:
    void Init() {}

    // Plays `act` once at `speed`, from `start` seconds in, cross-faded over `crossFade`
    // seconds when above 0, and schedules `callback` for when it should end. Without the clip
    // the callback is scheduled after 0.5 s and nothing plays; when `start` lies beyond the
    // expected length the callback runs at once and nothing plays (the clip is returned).
    const engine::AnimationClip* PlayAnimationOnce(engine::LegacyAnimation* animation,
                                                   std::string_view act,
                                                   const TimerCallBack& callback, float speed,
                                                   float start, float crossFade);
    const engine::AnimationClip* PlayAnimationSpeed(engine::LegacyAnimation* animation,
                                                    std::string_view act, float speed);
    const engine::AnimationClip* PlayAnimationSpeed(engine::LegacyAnimation* animation,
                                                    std::string_view act,
                                                    const TimerCallBack& callback, float speed);
    // Plays `act` at the speed that makes it last `allTime` seconds.
    const engine::AnimationClip* PlayAnimationOnTime(engine::LegacyAnimation* animation,
                                                     std::string_view act, float allTime);
    const engine::AnimationClip* PlayAnimationOnTime(engine::LegacyAnimation* animation,
                                                     std::string_view act, float allTime,
                                                     const TimerCallBack& callback);
    // Loops `act` at `speed`; a clip already playing only gets the speed and the loop.
    void PlayAnimationLoop(engine::LegacyAnimation* animation, std::string_view act, float speed);
    // The clip's length in seconds, or 0 without it.
    float GetAniLength(engine::LegacyAnimation* animation, std::string_view name) const;
    bool HaveAnimation(engine::LegacyAnimation* animation, std::string_view name) const;

    // The seconds a clip of `length` is expected to take at `speed`: the length divided by the
    // speed's size; the length itself for a speed of 0.
    static float ExpectedDuration(float length, float speed);

  private:
    friend class Singleton<AnimationMgr>;
    AnimationMgr() = default;
};

}  // namespace core
