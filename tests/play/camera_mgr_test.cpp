/*
 * Checks the orbit camera manager through a small scene stepped by a virtual clock. The fixture
 * puts the manager and its camera on one object, so reading the manager's transform reads the
 * camera's. Tests choose a look target, adjust the view or the angles directly, step frames and
 * then compare the position, the offset or the field of view with values worked out by hand.
 * Setting the target already computes the offset, but the following tests read the position only
 * after a step.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/camera.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "play/cameras/camera_mgr.h"
#include "play/characters/qx_character_base.h"

namespace play_test {
namespace {

using play::CameraMgr;

// Compares the axes one by one, so a failure shows which of them is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The orbit camera with its camera, and a character standing at z 10 facing +z.
class CameraMgrTest : public ::testing::Test {
  protected:
    // Leaves the hero unattached: a test that wants following has to call SetLookTarget itself.
    CameraMgrTest() {
        engine::SceneObject* eye = scene.CreateObject("CameraMgr");
        camera = eye->AddComponent<engine::Camera>();
        mgr = eye->AddComponent<CameraMgr>();
        engine::SceneObject* body = scene.CreateObject("hero");
        body->transform().SetPosition({0, 0, 10});
        hero = body->AddComponent<play::QxCharacterBase>();
    }

    // The normal offset of the default view: pitch 15, height factor 0.6, distance factor 3,
    // field of view 45.
    static glm::vec3 NormalOffset() {
        // With p at 15 degrees, y is 1.8 x 0.966, about 1.739, and z is -(0.776 + 8.693 / 0.414),
        // about -21.764. The offset is in the camera's own frame and still has to be turned by the
        // pitch before it is added to the target's position.
        const float p = glm::radians(15.0f);
        const float z = -(3 * std::sin(p) + 3 * 3 * std::cos(p) / std::tan(glm::radians(22.5f)));
        return {0, 0.6f * 3 * std::cos(p), z};
    }

    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    engine::Camera* camera = nullptr;
    CameraMgr* mgr = nullptr;
    play::QxCharacterBase* hero = nullptr;
};

TEST_F(CameraMgrTest, WithoutATargetTheCameraStaysWhereItIs) {
    mgr->transform().SetPosition({1, 2, 3});
    driver.Run(3);
    EXPECT_EQ(mgr->Camera(), camera);
    EXPECT_FLOAT_EQ(camera->depth, 1.0f);  // drawn over the level's camera
    ExpectNear(mgr->transform().Position(), {1, 2, 3});
}

TEST_F(CameraMgrTest, ALookTargetIsFollowedFromBehindAndAboveWithTheNormalView) {
    mgr->SetLookTarget(hero);
    EXPECT_FLOAT_EQ(camera->near_clip, 0.1f);
    EXPECT_FLOAT_EQ(camera->far_clip, 600.0f);
    EXPECT_FLOAT_EQ(camera->field_of_view, 45.0f);
    ExpectNear(mgr->m_curOffPos, NormalOffset());
    EXPECT_NEAR(mgr->m_curOffPos.z, -21.764f, 1e-3f);

    driver.Step();
    // The hero faces +z with no yaw, so the pitch alone turns the offset into world space.
    const glm::quat pitch(glm::radians(glm::vec3(15, 0, 0)));
    ExpectNear(mgr->transform().Position(), glm::vec3(0, 0, 10) + pitch * NormalOffset());

    hero->transform().SetPosition({2, 0, 30});  // it follows
    driver.Step();
    ExpectNear(mgr->transform().Position(), glm::vec3(2, 0, 30) + pitch * NormalOffset());

    // The target moves 20 further while paused, yet the expected position is still the one
    // computed for z 30.
    mgr->SetLookAtNull(true);  // paused: left where it is
    hero->transform().SetPosition({2, 0, 50});
    driver.Step();
    ExpectNear(mgr->transform().Position(), glm::vec3(2, 0, 30) + pitch * NormalOffset());
}

TEST_F(CameraMgrTest, TheBackOffsetStaysWithinItsLimits) {
    // Set before the target, because SetLookTarget computes the offset from this view. With 10 in
    // place of the distance factor 3, the formula gives about -70.7, well past the limit of -36.
    mgr->NormalView.z = 10;  // far behind: clamped to the most distant
    mgr->SetLookTarget(hero);
    EXPECT_FLOAT_EQ(mgr->CameraZDis(), -36.0f);

    // One unit of ChangeView is worth 5 of offset. Here -36 + 25 would be -11, which the limit
    // turns into -18; the next call passes false and goes from -18 to -13 with no limit applied.
    mgr->ChangeView(5, true);  // 25 nearer, clamped to the nearest
    EXPECT_FLOAT_EQ(mgr->CameraZDis(), -18.0f);
    mgr->ChangeView(1, false);
    EXPECT_FLOAT_EQ(mgr->CameraZDis(), -13.0f);
    mgr->ChangeViewZoff(-1, false);  // only while returning
    EXPECT_FLOAT_EQ(mgr->CameraZDis(), -13.0f);
    mgr->SetCameraZMax();
    EXPECT_FLOAT_EQ(mgr->CameraZDis(), -36.0f);
}

// One row per drag: x and y are the drag given to RotateCamera, yaw and pitch the angles expected
// afterwards.
struct RotateCase {
    const char* name;
    float x, y;
    float yaw, pitch;  // from yaw 170, pitch 15
};

class CameraMgrRotate : public CameraMgrTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(CameraMgrRotate, ADragTurnsYawAndPitchWithinTheirRanges) {
    const RotateCase& c = GetParam();
    // The angle vector holds the pitch in x and the yaw in y, the reverse of the order of the
    // drag's arguments.
    mgr->m_curAngle = {15, 170, 0};
    mgr->RotateCamera(c.x, c.y);
    EXPECT_NEAR(mgr->m_curAngle.y, c.yaw, 1e-3f);
    EXPECT_NEAR(mgr->m_curAngle.x, c.pitch, 1e-3f);
}

// A drag unit turns 0.15 degrees. Sideways, 170 + 15 is 185, which wraps to -175, and the small y
// of 10 leaves the pitch alone. Upwards, the pitch goes from 15 - 15 to 0 while the x of 10 still
// adds 1.5 to the yaw. The last two would reach -45 and 75 without the pitch limits.
INSTANTIATE_TEST_SUITE_P(Drags, CameraMgrRotate,
                         ::testing::Values(RotateCase{"SidewaysTurnsOnlyTheYawAndWraps", 100, 10,
                                                      -175, 15},
                                           RotateCase{"UpwardsTurnsThePitch", 10, 100, 171.5f, 0},
                                           RotateCase{"PitchStaysAboveMinus15", 0, 400, 170, -15},
                                           RotateCase{"PitchStaysBelow45", 0, -400, 170, 45}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CameraMgrTest, ARecoveryReturnsTheShortWayRoundAndEnds) {
    mgr->SetLookTarget(hero);
    // The hero's yaw becomes 20 while the camera is at 350. Adding a full turn to the goal makes
    // it 380, so that plain interpolation upwards covers the short way across 360.
    mgr->m_curAngle = {15, 350, 0};
    hero->transform().SetRotation(glm::quat(glm::radians(glm::vec3(0, 20, 0))));
    mgr->Recover({}, false, hero);
    EXPECT_TRUE(mgr->m_reseting);
    EXPECT_NEAR(mgr->m_normalAngle.y, 380, 1e-2f);  // 30 degrees on, not 330 back

    driver.Step();
    EXPECT_GT(mgr->m_curAngle.y, 350);
    driver.Run(30);  // the return ends once ResetDuring - elapsed < 1
    EXPECT_FALSE(mgr->m_reseting);
    EXPECT_FLOAT_EQ(mgr->m_elapse, 0);
}

TEST_F(CameraMgrTest, TheCornersLieOnTheViewAtTheDistance) {
    const auto corners = mgr->GetCorners(2);
    // Half the view's height at distance 2; the aspect ratio then gives half its width. The camera
    // is unturned at the origin, so the view runs along +z and the order is upper left, upper
    // right, lower left, lower right.
    const float h = std::tan(glm::radians(camera->field_of_view / 2)) * 2;
    const float w = h * camera->Aspect();
    ExpectNear(corners[0], {-w, h, 2});
    ExpectNear(corners[1], {w, h, 2});
    ExpectNear(corners[2], {-w, -h, 2});
    ExpectNear(corners[3], {w, -h, 2});
}

TEST_F(CameraMgrTest, AWallBetweenTheTargetAndTheCameraPullsTheCameraInFront) {
    mgr->SetLookTarget(hero);
    // This step puts the camera near y 7.3, z -10.6. The line from the hero at z 10 then crosses z
    // 0 at a height of about 3.6, inside the wall, which spans y -7 to 13.
    driver.Step();
    engine::SceneObject* wall = scene.CreateObject("wall");
    wall->transform().SetPosition({0, 3, 0});
    wall->AddComponent<engine::BoxCollider>()->size = {20, 20, 0.5f};
    mgr->CheckCameraBlock();
    EXPECT_GT(mgr->transform().Position().z, 0.2f);  // in front of the wall's face at 0.25
    EXPECT_LT(mgr->transform().Position().z, 10.0f);
}

TEST_F(CameraMgrTest, ANearPlaneInTheFloorLiftsTheCamera) {
    engine::SceneObject* floor = scene.CreateObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
    mgr->transform().SetPosition({0, -2, 0});
    camera->near_clip = 0.1f;
    const auto corners = mgr->GetCorners(0.1f);
    // The height of the near plane, measured along its left side.
    const float edge = glm::length(corners[0] - corners[2]);
    const float distance = -1 - corners[2].y;  // to the floor's underside
    mgr->CheckCameraFloor();
    // The floor's slab spans y -1 to 0 and the camera starts beneath it. With h as half the near
    // plane's height, the distance is 1 + h and the edge 2h, so the camera ends at -0.8 + 3h.
    EXPECT_NEAR(mgr->transform().Position().y, -2 + distance + edge + 0.2f, 1e-3f);
}

TEST_F(CameraMgrTest, TheFieldOfViewNarrowsForTwoAndAHalfSeconds) {
    camera->field_of_view = 60;
    mgr->ChangeCameraFiledView();
    // At 0.02 s a frame this is 2.6 s. The speed has to stop at 0: were it to go on falling below
    // that, the view would widen again and be back at 60 after 2.5 s. Adding up whole frames
    // instead of integrating accounts for about 0.25 of the tolerance.
    driver.Run(130);  // 2.5 s and a little
    const float narrowed = camera->field_of_view;
    // The speed falls from 25 by 20 a second to 0 after 1.25 s: about 15.6 degrees in all.
    EXPECT_NEAR(60 - narrowed, 15.625f, 0.5f);
    driver.Run(50);
    EXPECT_FLOAT_EQ(camera->field_of_view, narrowed);
    // The speed is back at its starting value, so another narrowing can begin from it.
    EXPECT_FLOAT_EQ(mgr->m_filedViewSpeed, CameraMgr::m_initFiledViewSpeed);
}

TEST_F(CameraMgrTest, TheCameraIsSwitchedOnAndOff) {
    mgr->CloseCamera();
    EXPECT_FALSE(camera->enabled());
    mgr->OpenCamera();
    EXPECT_TRUE(camera->enabled());
    mgr->SetEnable(false);
    EXPECT_FALSE(camera->enabled());
}

}  // namespace
}  // namespace play_test
