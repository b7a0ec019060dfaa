#pragma once

#include <memory>

#include "engine/callback.h"
#include "engine/tween/ease.h"

namespace engine {

class TweenRunner;

// How a tween repeats: Restart jumps back to the start value, Yoyo runs every second cycle
// backwards.
enum class LoopType { Restart, Yoyo };

// One running tween: it drives a value from its start to its end over `duration` seconds of
// scaled time after `delay`, `loops` times (-1: for ever). Made by the functions of
// engine/tween/tweens.h and owned by the scene's TweenRunner; callers hold a TweenHandle.
// Main thread only.
class Tween {
  public:
    // `begin` (may be empty) runs once when the delay is over (it takes the start values),
    // `apply` every frame with from + (to - from) x the eased factor. Once `apply` is dead (its
    // owner is gone) the tween is dropped without its completion callback. `target` is the key
    // that TweenRunner::KillTarget matches (may be nullptr).
    Tween(const void* target, float duration, Callback<> begin, Callback<float> apply,
          float from = 0, float to = 1);

  private:
    friend class TweenHandle;
    friend class TweenRunner;

    void Apply(float eased) const { apply_(from_ + (to_ - from_) * eased); }

    const void* target_;
    float duration_;
    float from_;
    float to_;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loop_type_ = LoopType::Restart;
    Ease ease_ = kDefaultEase;
    Callback<> begin_;
    Callback<float> apply_;
    Callback<> on_complete_;
    double elapsed_ = 0;
    bool started_ = false;
    bool dead_ = false;
};

// The caller's reference to a tween, used to set it up (calls chain) and to kill it. It does
// not keep the tween alive: once the tween has completed or was killed, every call is a
// harmless no-op. Copyable; main thread only.
class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle(std::weak_ptr<Tween> tween, std::weak_ptr<TweenRunner> runner)
        : tween_(std::move(tween)), runner_(std::move(runner)) {}

    TweenHandle& SetEase(Ease ease);
    // `count` cycles in all (1: once; -1 or any negative: for ever, never completing); 0 is
    // taken as 1.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    // Seconds of scaled time before the tween starts (negative: 0).
    TweenHandle& SetDelay(float seconds);
    // Called once after the last cycle ends (not when killed or when the target is gone).
    TweenHandle& OnComplete(Callback<> callback);

    // True while the tween runs (or waits for its delay).
    bool IsActive() const;
    // Stops the tween where it is; with `complete`, first applies its end value and calls its
    // completion callback. Returns false when it was not running any more.
    bool Kill(bool complete = false);

  private:
    std::shared_ptr<Tween> Live() const;

    std::weak_ptr<Tween> tween_;
    std::weak_ptr<TweenRunner> runner_;
};

}  // namespace engine
