/*
 * Checks how a scene's clock moves under three sources of time: a virtual driver that feeds it
 * fixed steps, frames run by hand with unusual values, and a driver that follows real time. The
 * drivers advance the scene, and the tests then read the results from the scene's own clock. Where
 * fixed steps matter, a Probe component writes its hook calls to a Trace, and the entries are
 * counted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/real_time_driver.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "test_support.h"

namespace engine_test {
namespace {

TEST(VirtualClockTest, EveryFrameIsOneFixedStepAndRealTimeIsFramesTimesStep) {
    Trace trace;
    engine::Scene scene;
    scene.CreateObject("a")->AddComponent<Probe>(trace, "a");
    engine::VirtualClockDriver driver(scene);
    driver.Run(1000);
    const engine::Clock& c = scene.clock();
    EXPECT_EQ(c.frame_count, 1000);
    EXPECT_EQ(driver.frames(), 1000);
    EXPECT_DOUBLE_EQ(c.delta_time, 0.02);
    EXPECT_DOUBLE_EQ(c.unscaled_delta_time, 0.02);
    EXPECT_DOUBLE_EQ(c.fixed_delta_time, 0.02);
    EXPECT_DOUBLE_EQ(c.real_time_since_startup, 1000 * 0.02);
    // The tolerance leaves room for rounding over 1000 additions of 0.02. Real time above is
    // compared with the product 1000 * 0.02 and gets no such allowance.
    EXPECT_NEAR(c.time, 20.0, 1e-9);
    EXPECT_EQ(Only(trace, "a.Fixed").size(), 1000u);
}

TEST(VirtualClockTest, TimeScaleSlowsScaledTimeAndFixedStepsButNotRealTime) {
    Trace trace;
    engine::Scene scene;
    scene.CreateObject("a")->AddComponent<Probe>(trace, "a");
    scene.SetTimeScale(0.5);
    engine::VirtualClockDriver driver(scene);
    driver.Run(10);
    const engine::Clock& c = scene.clock();
    EXPECT_DOUBLE_EQ(c.delta_time, 0.01);
    EXPECT_DOUBLE_EQ(c.unscaled_delta_time, 0.02);
    EXPECT_NEAR(c.time, 0.1, 1e-12);
    EXPECT_NEAR(c.unscaled_time, 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(c.real_time_since_startup, 0.2);
    // Ten frames of 0.02 at scale 0.5 give 0.1 of scaled time, which holds five fixed steps of
    // 0.02.
    EXPECT_EQ(Only(trace, "a.Fixed").size(), 5u);
}

TEST(VirtualClockTest, ChangingTheStepKeepsRealTimeExact) {
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    driver.Run(10);
    scene.SetFixedDeltaTime(0.01);
    driver.Run(10);
    // Ten frames at 0.02 plus ten at 0.01 make 0.3. Multiplying all 20 frames by the current step
    // would give 0.2 instead.
    EXPECT_DOUBLE_EQ(scene.clock().real_time_since_startup, 0.3);
    EXPECT_DOUBLE_EQ(scene.clock().delta_time, 0.01);
}

TEST(SceneClockTest, BadFrameTimesAndSettingsAreRefused) {
    engine::log::Capture log;
    engine::Scene scene;
    // The first argument is the frame's length, the second the real time at that frame. A NaN
    // length counts as 0, but the real time of 1.0 is still taken.
    scene.RunFrame(std::numeric_limits<double>::quiet_NaN(), 1.0);
    EXPECT_EQ(scene.clock().delta_time, 0);
    scene.RunFrame(-5, 0.5);  // real time never goes backwards
    EXPECT_EQ(scene.clock().delta_time, 0);
    EXPECT_EQ(scene.clock().real_time_since_startup, 1.0);
    scene.RunFrame(10, 11);  // a stall counts as max_delta_time
    EXPECT_DOUBLE_EQ(scene.clock().delta_time, scene.clock().max_delta_time);
    // Frames with refused or clamped lengths are still counted.
    EXPECT_EQ(scene.clock().frame_count, 3);

    scene.SetTimeScale(-1);
    scene.SetTimeScale(std::numeric_limits<double>::quiet_NaN());
    scene.SetFixedDeltaTime(0);
    EXPECT_EQ(scene.clock().time_scale, 1);
    EXPECT_EQ(scene.clock().fixed_delta_time, 0.02);
    // One error for each of the three refused settings. The odd frame lengths above add none at
    // this level.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);
}

TEST(SceneClockTest, RunFrameFromInsideAFrameIsIgnored) {
    engine::log::Capture log;
    Trace trace;
    engine::Scene scene;
    scene.CreateObject("a")->AddComponent<Probe>(trace, "a")->On("Update", [](Probe& p) {
        p.scene().RunFrame(0.02, 1);
    });
    engine::VirtualClockDriver(scene).Run(2);
    EXPECT_EQ(scene.clock().frame_count, 2);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "inside a frame"));
}

TEST(RealTimeDriverTest, RunsFramesWhileAskedAndRealTimeMovesForward) {
    engine::Scene scene;
    engine::RealTimeDriver driver(scene, std::chrono::milliseconds(1));
    // Starts below any real time expected here, so the first comparison passes.
    double last_real = -1;
    bool monotonic = true;
    driver.Run([&] {
        monotonic = monotonic && scene.clock().real_time_since_startup >= last_real;
        last_real = scene.clock().real_time_since_startup;
        return driver.frames() < 5;
    });
    EXPECT_EQ(driver.frames(), 5);
    EXPECT_EQ(scene.clock().frame_count, 5);
    EXPECT_TRUE(monotonic);
    EXPECT_GT(scene.clock().real_time_since_startup, 0);
}

}  // namespace
}  // namespace engine_test
