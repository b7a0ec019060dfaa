/*
 * Checks how the camera brain chooses the live virtual camera, blends from one to the next,
 * follows targets and is shaken by impulses, and how a camera maps world points to screen pixels
 * and back. The brain moves the object it sits on, so the tests read its transform after a step of
 * the driver, which takes 0.02 s. Priorities, targets and positions set between steps show their
 * effect in the next one. A determinism test plays the same scene twice and compares the poses.
 */
#include <cmath>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_rig.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "test_support.h"

namespace engine_test {
namespace {

class CameraTest : public SceneTest {
  protected:
    CameraTest() {
        brain = scene.CreateObject("MainCamera")->AddComponent<engine::CameraBrain>();
        // 0.2 s are 10 frames, so a linear blend is halfway after 5.
        brain->default_blend = {engine::BlendStyle::Linear, 0.2f};
        // The callback gets the new camera first, but the trace puts the old one first, with "-"
        // for none. The first change in frame 1 therefore reads "1 -->Run".
        brain->on_camera_changed = {
            this, [this](engine::VirtualCamera* in, engine::VirtualCamera* out) {
                trace.push_back(std::to_string(scene.clock().frame_count) + " " +
                                (out != nullptr ? out->object().name() : "-") + "->" +
                                (in != nullptr ? in->object().name() : "-"));
            }};
        player = scene.CreateObject("player");
    }
    engine::VirtualCamera* Camera(const std::string& name, int priority, glm::vec3 at) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<engine::VirtualCamera>();
        c->priority = priority;
        return c;
    }
    engine::CameraBrain* brain;
    engine::SceneObject* player;
};

TEST_F(CameraTest, HighestPriorityWinsAndTheChangeIsBlended) {
    engine::VirtualCamera* run = Camera("Run", 10, {0, 5, -10});
    engine::VirtualCamera* wall = Camera("Wall", 9, {0, 5, 10});
    driver.Step();
    ASSERT_EQ(brain->live_camera(), run);
    EXPECT_FALSE(brain->IsBlending());  // the first camera is a cut

    // Now 109 against -90, so the other camera wins in the next step.
    wall->priority += 100;
    run->priority -= 100;
    driver.Step();

    EXPECT_EQ(brain->live_camera(), wall);
    ASSERT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->active_blend()->from_name, "Run");
    EXPECT_EQ(brain->active_blend()->to_name, "Wall");
    driver.Run(5);  // halfway through 0.2 s
    // The blend goes from z -10 to z 10, so its middle is 0.
    EXPECT_NEAR(brain->transform().Position().z, 0, 1e-4);
    driver.Run(5);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(brain->transform().Position().z, 10, 1e-4);
    EXPECT_THAT(trace, ::testing::ElementsAre("1 -->Run", "2 Run->Wall"));
}

TEST_F(CameraTest, EqualPrioritiesGoToTheCameraActivatedLast) {
    Camera("A", 10, {});
    engine::VirtualCamera* b = Camera("B", 10, {});
    driver.Step();
    EXPECT_EQ(brain->live_camera(), b);
    // With its rival disabled, the camera that was activated earlier takes over again.
    b->SetEnabled(false);
    driver.Step();
    EXPECT_EQ(brain->live_camera()->object().name(), "A");
}

TEST_F(CameraTest, FollowAndLookAtPlaceTheLiveCamera) {
    engine::VirtualCamera* cam = Camera("Run", 10, {});
    cam->follow_offset = {0, 4, -8};
    cam->SetFollow(player);
    cam->SetLookAt(player);
    player->transform().SetPosition({1, 0, 20});

    driver.Step();

    // The player's place (1, 0, 20) plus the offset (0, 4, -8).
    EXPECT_NEAR(glm::length(brain->transform().Position() - glm::vec3(1, 4, 12)), 0, 1e-4);
    // From the camera at (1, 4, 12) to the player at (1, 0, 20).
    const glm::vec3 towards = glm::normalize(glm::vec3(0, -4, 8));
    EXPECT_NEAR(glm::length(brain->transform().Forward() - towards), 0, 1e-4);

    scene.DestroyImmediate(player);
    driver.Step();  // targets gone: the camera stays where it was
    EXPECT_NEAR(glm::length(brain->transform().Position() - glm::vec3(1, 4, 12)), 0, 1e-4);
}

TEST_F(CameraTest, UpdateModeDecidesWhenTheBrainMoves) {
    engine::VirtualCamera* cam = Camera("Run", 10, {});
    cam->SetFollow(player);
    // Puts the camera at the player's start before anything walks.
    driver.Step();
    // The player moves in the frame update: a fixed-step brain shows last step's place, an
    // after-frame brain the place of this frame.
    struct Walker : engine::Component {
        void Update() override { transform().Translate({0, 0, 1}); }
    };
    player->AddComponent<Walker>();
    brain->update_mode = engine::CameraUpdateMode::FixedStep;
    driver.Run(2);  // starts in frame 2, moves in frames 2 and 3
    // The player has moved twice, but the fixed step of frame 3 ran before that frame's update and
    // saw only the first move.
    EXPECT_FLOAT_EQ(brain->transform().Position().z, 1);
    brain->update_mode = engine::CameraUpdateMode::AfterFrame;
    driver.Step();
    // Frame 4 brings the third move, and the brain now goes after it.
    EXPECT_FLOAT_EQ(brain->transform().Position().z, 3);
}

TEST_F(CameraTest, ImpulseShakesTheBrainForItsDuration) {
    Camera("Run", 10, {0, 5, 0});
    auto* source = scene.CreateObject("controller")->AddComponent<engine::ImpulseSource>();
    source->velocity = {0, -0.5f, 0};
    // 5 frames long: the shake shows in the first step and is over after the 5 more below.
    source->duration = 0.1f;
    driver.Step();
    ASSERT_FLOAT_EQ(brain->transform().Position().y, 5);

    source->GenerateImpulse();
    driver.Step();
    EXPECT_GT(std::abs(brain->transform().Position().y - 5), 0.05f);
    driver.Run(5);
    EXPECT_FLOAT_EQ(brain->transform().Position().y, 5);
    // The count stays at 1 although the shake has ended.
    EXPECT_EQ(engine::CameraRig::Of(scene)->impulse_count(), 1);
}

TEST_F(CameraTest, TargetGroupFollowsItsMembersAndKeepsTheRotationSet) {
    auto* group = scene.CreateObject("TargetGroup")->AddComponent<engine::TargetGroup>();
    engine::SceneObject* boss = scene.CreateObject("boss");
    boss->transform().SetPosition({0, 0, 10});
    group->AddMember(player, 1);
    group->AddMember(boss, 3);
    const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    group->transform().SetRotation(turned);

    driver.Step();

    // The mean weighted by member: (1 * 0 + 3 * 10) / 4 = 7.5.
    EXPECT_NEAR(group->transform().Position().z, 7.5f, 1e-5);
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(glm::dot(group->transform().Rotation(), turned), 1, 1e-6);
}

// Builds a scene and a driver of its own, so that two runs have no object in common. The trace
// holds the live camera's name and the brain's position for each of the 80 frames.
Trace CameraRun() {
    Trace trace;
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    auto* brain = scene.CreateObject("MainCamera")->AddComponent<engine::CameraBrain>();
    // 15 frames, longer than the 13 between two priority changes, so that a new blend can begin
    // while the last one still runs.
    brain->default_blend = {engine::BlendStyle::EaseInOut, 0.3f};
    engine::SceneObject* player = scene.CreateObject("player");
    std::vector<engine::VirtualCamera*> cams;
    for (int i = 0; i < 4; ++i) {
        auto* c =
            scene.CreateObject("cam" + std::to_string(i))->AddComponent<engine::VirtualCamera>();
        c->priority = 10 + i % 2;
        c->follow_offset = {float(i), 3, -6};
        c->SetFollow(player);
        c->SetLookAt(player);
        cams.push_back(c);
    }
    auto* impulse = scene.CreateObject("shake")->AddComponent<engine::ImpulseSource>();
    for (int f = 0; f < 80; ++f) {
        player->transform().Translate({0.05f, 0, 0.4f});
        // Cameras 0, 1, 2, 3, 0, 1, 2 are raised in turn, at f = 0, 13 and so on up to 78. At f =
        // 65, for example, camera 1 rises to 211 and overtakes camera 0 at 210, whose blend began
        // at 52 and is not yet finished.
        if (f % 13 == 0) {
            cams[f % 4]->priority += 100;
            impulse->GenerateImpulse(0.5f);
        }
        driver.Step();
        char line[96];
        const glm::vec3 p = brain->transform().Position();
        // Five decimals make the poses comparable as text; a difference smaller than that does not
        // show.
        std::snprintf(line, sizeof line, "%s %.5f %.5f %.5f",
                      brain->live_camera()->object().name().c_str(), p.x, p.y, p.z);
        trace.push_back(line);
    }
    return trace;
}

TEST(CameraDeterminism, TheSameRunGivesTheSamePoses) {
    EXPECT_EQ(CameraRun(), CameraRun());
}

// The z of `screen` is the depth along the view direction, negative behind the camera.
struct ProjectionCase {
    const char* name;
    glm::vec3 world;
    glm::vec3 screen;
};

// A camera at the origin looking along +z, 90 degrees high, over a screen of 200 x 100 pixels:
// at distance d the screen spans d up and down and 2d left and right.
class ProjectionTest : public SceneTest, public ::testing::WithParamInterface<ProjectionCase> {
  protected:
    ProjectionTest() {
        camera = scene.CreateObject("LevelCamera")->AddComponent<engine::Camera>();
        camera->field_of_view = 90;
        camera->screen_width = 200;
        camera->screen_height = 100;
    }
    engine::Camera* camera;
};

// For "LowerLeftQuarter" at depth 4 the screen reaches 8 to the side and 4 up, so x is 100 - 2 / 8
// * 100 = 75 and y is 50 - 1 / 4 * 50 = 37.5. The point behind the camera lands on the same pixel,
// because dividing by a negative depth flips both signs.
TEST_P(ProjectionTest, WorldPointsLandOnTheScreenAndBack) {
    const ProjectionCase& c = GetParam();
    glm::vec3 screen = camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(screen.x, c.screen.x, 1e-3);
    EXPECT_NEAR(screen.y, c.screen.y, 1e-3);
    EXPECT_NEAR(screen.z, c.screen.z, 1e-4);
    // The depth in screen.z is what makes the way back possible; a pixel alone would only give a
    // ray.
    glm::vec3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::length(back - c.world), 0, 1e-3);
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Points, ProjectionTest,
    ::testing::Values(ProjectionCase{"Centre", {0, 0, 10}, {100, 50, 10}},
                      ProjectionCase{"TopEdge", {0, 10, 10}, {100, 100, 10}},
                      ProjectionCase{"RightEdge", {20, 0, 10}, {200, 50, 10}},
                      ProjectionCase{"LowerLeftQuarter", {-2, -1, 4}, {75, 37.5f, 4}},
                      ProjectionCase{"BehindIsMirrored", {2, 1, -4}, {75, 37.5f, -4}}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawing's matrices and the projection of game code agree for a camera that stands
// somewhere and is turned.
TEST_F(ProjectionTest, MatricesAgreeWithThePointProjection) {
    camera->transform().SetPosition({3, 4, -5});
    camera->transform().SetRotation(glm::quat(glm::radians(glm::vec3(20, -35, 5))));
    const glm::vec3 world{1, 2, 6};

    glm::vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * glm::vec4(world, 1);
    // The division by w brings visible points into -1..1 on each axis. Below, x and y are spread
    // over the 200 x 100 pixels.
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    glm::vec3 screen = camera->WorldToScreenPoint(world);

    EXPECT_NEAR(screen.x, (ndc.x + 1) * 0.5f * 200, 1e-2);
    EXPECT_NEAR(screen.y, (ndc.y + 1) * 0.5f * 100, 1e-2);
    // Between -1 and 1 in depth means between the near and the far plane.
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
    EXPECT_NEAR(glm::length(camera->ScreenToWorldPoint(screen) - world), 0, 1e-3);
}

// The brain moves the object it shares with the level camera, so what the live virtual camera
// looks at is at the centre of the screen.
TEST_F(CameraTest, TheBrainMovesTheLevelCameraOnItsObject) {
    auto* level = brain->object().AddComponent<engine::Camera>();
    engine::VirtualCamera* cam = Camera("Run", 10, {0, 0, 0});
    cam->follow_offset = {0, 3, -4};
    cam->SetFollow(player);
    cam->SetLookAt(player);
    player->transform().SetPosition({1, 0, 20});

    driver.Step();

    EXPECT_EQ(engine::Camera::Main(), level);
    glm::vec3 screen = level->WorldToScreenPoint(player->transform().Position());
    // The middle of a 720 x 1280 screen, the size the camera has when a test sets none.
    EXPECT_NEAR(screen.x, 360, 1e-2);
    EXPECT_NEAR(screen.y, 640, 1e-2);
    // The length of the offset (0, 3, -4), which is the distance to the player.
    EXPECT_NEAR(screen.z, 5, 1e-4);
}

}  // namespace
}  // namespace engine_test
