#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Scene;

// Drives a scene on the wall clock (steady clock): each frame gets the real time elapsed since
// the previous one, and frames are paced to at most one per `frame_interval` (sleeping between
// them). For the program outside tests. Main thread only; the scene must outlive the driver.
class RealTimeDriver {
  public:
    explicit RealTimeDriver(Scene& scene, std::chrono::nanoseconds frame_interval =
                                              std::chrono::nanoseconds(1'000'000'000 / 60));

    // Runs one frame now (no pacing).
    void Step();
    // Runs paced frames while `keep_running()` returns true (checked before each frame).
    void Run(const std::function<bool()>& keep_running);
    int64_t frames() const { return frames_; }

  private:
    using Clock = std::chrono::steady_clock;
    Scene& scene_;
    std::chrono::nanoseconds interval_;
    Clock::time_point start_;
    Clock::time_point last_;
    int64_t frames_ = 0;
};

}  // namespace engine
