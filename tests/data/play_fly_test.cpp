#include <gtest/gtest.h>

#include "data/qx_game_const.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"

namespace {

// The fly follows the curve along z only, ends on its target and calls back once; a target
// destroyed on the way ends the fly without its callback.
TEST(PlayFlyTest, MovesAlongZByTheCurveAndCallsBackOnce) {
    const std::vector<glm::vec2> saved = data::QxGameConst::FlyCurve;
    data::QxGameConst::FlyCurve = {{0.0f, 0.0f}, {0.5f, 0.8f}, {1.0f, 1.0f}};
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    engine::SceneObject* flyer = scene.CreateObject("Flyer");
    flyer->transform().SetPosition({1, 2, 10});
    int done = 0;
    data::QxGameConst::PlayFly(*flyer, 20, 1.0f, {flyer, [&done] { ++done; }});

    driver.Run(25);  // half the flight
    EXPECT_NEAR(flyer->transform().Position().z, 18.0f, 1e-3f);
    EXPECT_EQ(flyer->transform().Position().x, 1);
    EXPECT_EQ(flyer->transform().Position().y, 2);
    driver.Run(30);
    EXPECT_FLOAT_EQ(flyer->transform().Position().z, 20.0f);
    EXPECT_EQ(done, 1);

    engine::SceneObject* lost = scene.CreateObject("Lost");
    data::QxGameConst::PlayFly(*lost, 5, 0.5f, {flyer, [&done] { ++done; }});
    driver.Run(5);
    scene.Destroy(lost);
    driver.Run(30);
    EXPECT_EQ(done, 1);
    data::QxGameConst::FlyCurve = saved;
}

}  // namespace
