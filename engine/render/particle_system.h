#pragma once

#include "engine/component.h"

namespace engine {

// A particle effect as state: it plays for `duration` seconds of scaled time (forever when it
// loops), and Play while playing restarts it. Headless nothing is emitted; the windowed front
// end draws from this. Main thread only.
class ParticleSystem : public Component {
  public:
    float duration = 1.0f;
    bool loop = false;
    bool play_on_awake = true;

    // Starts (or restarts) the effect from its beginning.
    void Play();
    // Stops the effect; its time returns to 0.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds since the last Play.
    float time() const { return time_; }
    // How many times Play started it (restarts included).
    int play_count() const { return plays_; }

  private:
    void OnEnable() override;
    void Update() override;

    float time_ = 0;
    int plays_ = 0;
    bool playing_ = false;
};

}  // namespace engine
