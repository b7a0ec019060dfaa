#pragma once

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Sprite;
}

namespace core {

// Runs the fill of its object's sprite from a start to an end value over a time (scaled), then
// stops and calls its finishing callback once (then releases it): within 0.01 of the end, or at
// the end when a frame step reaches or passes it. Main thread only.
class AnimationSpProgress : public engine::Component {
  public:
    engine::Handle<engine::ui::Sprite> m_sp;
    float m_start = 0;
    float m_end = 1;
    float m_time = 1;
    engine::Callback<> m_onFinish;
    bool m_isStart = false;
    float m_per = 0;

    // Runs the fill from `start` toward `end` at (end - start) / time per second; the fill
    // becomes `start` now. A time of 0 or less fills to `end` at once and finishes.
    void StartMovie(float start, float end, float time, engine::Callback<> onFinish);
    // Takes the object's sprite and runs the stored start, end and time without a function.
    void Execute();
    void StopMovie() { m_isStart = false; }

  private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { m_onFinish = {}; }
    void Finish();
};

}  // namespace core
