/*
 * Advances a scene frame by frame, computing real time from a frame count instead of summing
 * steps.
 */
#include "engine/virtual_clock_driver.h"

#include "engine/scene.h"

namespace engine {

void VirtualClockDriver::Step() {
    double step = scene_.clock().fixed_delta_time;
    // After 100 frames at 0.02, a change to 0.01 makes the base 2.0 and the next real time 2.01.
    if (step != step_at_base_) {
        real_base_ += static_cast<double>(frames_ - frames_at_base_) * step_at_base_;
        frames_at_base_ = frames_;
        step_at_base_ = step;
    }
    ++frames_;
    double real = real_base_ + static_cast<double>(frames_ - frames_at_base_) * step;
    scene_.RunFrame(step, real);
}

void VirtualClockDriver::Run(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        Step();
    }
}

}  // namespace engine
