#pragma once

#include <cstdint>

namespace engine {

class Scene;

// Drives a scene on a virtual clock for tests and headless runs: every frame lasts exactly the
// fixed step, so there is one fixed step per frame and real time is frames x step. Two runs of
// the same scene give the same frames. Main thread only; the scene must outlive the driver.
class VirtualClockDriver {
  public:
    explicit VirtualClockDriver(Scene& scene) : scene_(scene) {}

    // Runs one frame.
    void Step();
    // Runs `frames` frames (none when `frames` <= 0).
    void Run(int64_t frames);
    int64_t frames() const { return frames_; }

  private:
    Scene& scene_;
    int64_t frames_ = 0;
    // Real time is counted from the last change of the step length, so it stays exact.
    double real_base_ = 0;
    int64_t frames_at_base_ = 0;
    double step_at_base_ = 0;
};

}  // namespace engine
