/*
 * Runs timers against a virtual clock: each ring of the bell component stores the scene's frame
 * count, so a test compares exact frame numbers after the driver has advanced a fixed number of
 * frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/timers/qx_timer_mgr.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"

namespace core_test {
namespace {

using core::QxTimerID;
using core::QxTimerMgr;
using ::testing::ElementsAre;

class Bell : public engine::Component {
  public:
    Bell(std::vector<int64_t>& rings) : rings_(rings) {}
    void Ring() { rings_.push_back(scene().clock().frame_count); }

  private:
    std::vector<int64_t>& rings_;
};

class QxTimerMgrTest : public ::testing::Test {
  protected:
    std::vector<int64_t> rings;
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    Bell* bell = scene.CreateObject("bell")->AddComponent<Bell>(rings);
};

TEST_F(QxTimerMgrTest, FiresOnScaledFrameTimeAndRepeatsUntilStopped) {
    QxTimerMgr::StartTimer(QxTimerID::E_BOSS_ATTACK, 0.1f, {bell, &Bell::Ring}, true);
    driver.Run(10);
    QxTimerMgr::StopTimer(QxTimerID::E_BOSS_ATTACK);
    driver.Run(10);
    // At 0.02 s a frame, 0.1 s takes 5 frames; the second run of 10 frames adds nothing.
    EXPECT_THAT(rings, ElementsAre(5, 10));
}

TEST_F(QxTimerMgrTest, StartingAnIdAgainReplacesItsTimer) {
    QxTimerMgr::StartTimer(QxTimerID::E_DELAY_HURT, 0.1f, {bell, &Bell::Ring}, false);
    driver.Run(2);
    QxTimerMgr::StartTimer(QxTimerID::E_DELAY_HURT, 0.2f, {bell, &Bell::Ring}, false);
    driver.Run(20);
    // Restarted at frame 2, the 0.2 s timer needs 10 more frames; the replaced one would have rung
    // at 5.
    EXPECT_THAT(rings, ElementsAre(12));
}

}  // namespace
}  // namespace core_test
