/*
 * Feeds a scene with measured time: Step passes the seconds since the previous step and since
 * construction, and Run calls it at planned wake-up times.
 */
#include "engine/real_time_driver.h"

#include <thread>

#include "engine/scene.h"

namespace engine {

RealTimeDriver::RealTimeDriver(Scene& scene, std::chrono::nanoseconds frame_interval)
    : scene_(scene), interval_(frame_interval), start_(Clock::now()), last_(start_) {}

void RealTimeDriver::Step() {
    Clock::time_point now = Clock::now();
    double delta = std::chrono::duration<double>(now - last_).count();
    double real = std::chrono::duration<double>(now - start_).count();
    last_ = now;
    ++frames_;
    scene_.RunFrame(delta, real);
}

void RealTimeDriver::Run(const std::function<bool()>& keep_running) {
    Clock::time_point next = Clock::now();
    while (keep_running()) {
        std::this_thread::sleep_until(next);
        // Counted from the planned time, not from now, so small oversleeps do not add up over many
        // frames.
        next += interval_;
        if (next < Clock::now()) {
            next = Clock::now();  // fell behind: do not try to catch up with a burst
        }
        Step();
    }
}

}  // namespace engine
