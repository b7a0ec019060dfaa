#pragma once

#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class Scene;

// The tweens of one scene. It advances them in the frame's Tweens phase (after the routines)
// by the scaled frame time, in the order they were made; several tweens on one target run side
// by side. A tween made during that phase first moves in the next frame. One per scene, made
// on first use; lives until the scene is torn down. Main thread only.
class TweenRunner {
  public:
    // The scene's runner; nullptr only while the scene is being torn down.
    static std::shared_ptr<TweenRunner> Of(Scene& scene);

    explicit TweenRunner(Scene& scene) : scene_(scene) {}
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;
    void InstallHooks(const std::shared_ptr<TweenRunner>& self);

    // Takes `tween` into the runner and returns the caller's handle to it.
    TweenHandle Add(std::shared_ptr<Tween> tween);
    // Moves every tween on by `seconds` of scaled time (the frame hook calls this).
    void Advance(double seconds);

    // Kills every tween whose target is `target` (see TweenHandle::Kill); returns how many.
    int KillTarget(const void* target, bool complete = false);
    // Kills every tween; returns how many.
    int KillAll(bool complete = false);
    // The number of tweens running or waiting for their delay.
    int ActiveCount() const;

  private:
    friend class TweenHandle;
    // Ends `tween` (optionally completing it); false when it had already ended.
    bool End(Tween& tween, bool complete);
    void Complete(Tween& tween);

    Scene& scene_;
    std::weak_ptr<TweenRunner> self_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    bool advancing_ = false;
};

}  // namespace engine
