/*
 * Exercises the camera controller that decides which view is shown, first on a rig built by the
 * fixture and then on the rig loaded from the game's resources. The controller gathers the virtual
 * cameras beneath it by object name when it wakes; ChangeView then raises the priority of one kind
 * and puts the previous one back. Priorities take visible effect when the driver steps a frame and
 * the brain picks its live camera, so tests that read the live camera step first. The other tests
 * read priorities, targets and poses straight from the cameras.
 */
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "tests/play/level_fixture.h"

namespace play_test {
namespace {

using play::GameCameraType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CameraControllerTest : public LevelFixture {
  protected:
    // Plain scene objects are enough here, because the controller's calls only need something to
    // aim at and the tests compare pointers and positions.
    CameraControllerTest() {
        player = scene.CreateObject("Player");
        follow_go = scene.CreateObject("FollowGo");
    }

    // The cameras whose priority differs from the scene's, as "Name=priority".
    std::vector<std::string> Raised() const {
        std::vector<std::string> out;
        for (const auto& [type, handle] : cameras->m_virtualCameraDict) {
            // A null handle is skipped, so the list still works after a test has destroyed one of
            // the cameras.
            if (const engine::VirtualCamera* c = handle.Get(); c && c->priority != kBasePriority) {
                out.push_back(c->object().name() + "=" + std::to_string(c->priority));
            }
        }
        return out;
    }

    engine::SceneObject* player = nullptr;
    engine::SceneObject* follow_go = nullptr;
};

TEST_F(CameraControllerTest, EveryCameraKindIsFoundByItsObjectName) {
    // The count is written out, so a new camera kind needs this number changed, and the one in the
    // shipped rig's test as well.
    ASSERT_EQ(cameras->m_virtualCameraDict.size(), 13u);
    for (const auto& [name, type] : core::QxEnumNames<GameCameraType>::kNames) {
        ASSERT_NE(cameras->GetVirtualCamera(type), nullptr) << name;
        EXPECT_EQ(cameras->GetVirtualCamera(type)->object().name(), name);
        EXPECT_EQ(cameras->GetVirtualCamera(name), cameras->GetVirtualCamera(type));
    }
    EXPECT_NE(cameras->m_impulseSource.Get(), nullptr);
    EXPECT_EQ(cameras->MainCamera(), main_camera);
}

TEST_F(CameraControllerTest, NamesThatAreNoKindAndSecondCamerasOfAKindAreRefused) {
    engine::log::Capture log;
    play::QxCameraController* second = nullptr;
    {
        // The batch holds back waking until the block closes. The controller is added before its
        // cameras exist and would otherwise look for them in an empty rig.
        engine::Scene::WakeBatch batch(scene);
        engine::SceneObject* rig = scene.CreateObject("SecondController");
        second = rig->AddComponent<play::QxCameraController>();
        engine::SceneObject* group = scene.CreateObject("Group", rig);
        // Two cameras claim the same kind. The one in the group comes earlier in the hierarchy,
        // though it sits deeper, and it is the one kept.
        scene.CreateObject("Run", group)->AddComponent<engine::VirtualCamera>();
        scene.CreateObject("Run", rig)->AddComponent<engine::VirtualCamera>();
        scene.CreateObject("Closeup", rig)->AddComponent<engine::VirtualCamera>();
        // An inactive camera is left out without an error: the three errors counted below are all
        // accounted for by "Run" and "Closeup".
        engine::SceneObject* off = scene.CreateObject("Slope", rig);
        off->AddComponent<engine::VirtualCamera>();
        off->SetActive(false);
    }

    EXPECT_EQ(play::QxCameraController::Instance(), second);  // the newer manager wins
    ASSERT_EQ(second->m_virtualCameraDict.size(), 1u);        // cameras elsewhere are not its own
    EXPECT_EQ(second->GetVirtualCamera(GameCameraType::Run)->object().parent()->name(), "Group");
    EXPECT_EQ(second->GetVirtualCamera(GameCameraType::Slope), nullptr);
    EXPECT_EQ(second->GetVirtualCamera("Closeup"), nullptr);
    EXPECT_EQ(Errors(log).size(), 3u);  // the second "Run", "Closeup" at wake and at the lookup
}

// Raised() lists each camera that is off its scene priority, so a single entry proves both halves
// of a switch: the new camera went up and the old one came back down. Asking again for the current
// kind must not stack a second raise, which would show as a number above 110.
TEST_F(CameraControllerTest, ChangeViewRaisesOneCameraAndReturnsThePreviousToItsPriority) {
    cameras->ChangeView(GameCameraType::Run, player);
    EXPECT_THAT(Raised(), ElementsAre("Run=110"));
    EXPECT_EQ(Camera(GameCameraType::Run)->follow(), player);
    EXPECT_EQ(Camera(GameCameraType::Run)->look_at(), player);

    cameras->ChangeView(GameCameraType::BossFatality, follow_go);
    EXPECT_THAT(Raised(), ElementsAre("BossFatality=110"));
    EXPECT_EQ(Camera(GameCameraType::BossFatality)->follow(), follow_go);

    cameras->ChangeView(GameCameraType::BossFatality, follow_go);  // no net change
    EXPECT_THAT(Raised(), ElementsAre("BossFatality=110"));

    driver.Step();
    EXPECT_EQ(brain->live_camera(), Camera(GameCameraType::BossFatality));
}

// FinishTrack ignores the target passed to it, so its follow and look-at stay null here. For other
// kinds a null target means "keep the present one": BigBossDead still follows the player after the
// second call.
TEST_F(CameraControllerTest, FinishTrackAndCallsWithoutATargetKeepTheCamerasTargets) {
    cameras->ChangeView(GameCameraType::FinishTrack, player);
    EXPECT_THAT(Raised(), ElementsAre("FinishTrack=110"));
    EXPECT_EQ(Camera(GameCameraType::FinishTrack)->follow(), nullptr);
    EXPECT_EQ(Camera(GameCameraType::FinishTrack)->look_at(), nullptr);

    cameras->ChangeView(GameCameraType::BigBossDead, player);
    cameras->ChangeView(GameCameraType::BigBossDead, nullptr);
    EXPECT_THAT(Raised(), ElementsAre("BigBossDead=110"));
    EXPECT_EQ(Camera(GameCameraType::BigBossDead)->follow(), player);
}

// The fight's view is aimed at the group of player and boss: the group holds exactly the
// objects given (earlier members dropped, a destroyed one too), stands between them at once,
// and the camera follows and looks at it; raising the kind afterwards keeps that aim.
TEST_F(CameraControllerTest, AimAtGroupFramesTheGivenObjectsTogether) {
    engine::SceneObject* boss = scene.CreateObject("Boss");
    engine::SceneObject* gone = scene.CreateObject("Gone");
    player->transform().SetPosition({0, 0, 10});
    boss->transform().SetPosition({2, 0, 14});
    group->AddMember(gone);
    scene.DestroyImmediate(gone);
    group->AddMember(follow_go);

    // The null entry is skipped and both earlier members go, which leaves two. The centre is the
    // mean of their positions: (0, 0, 10) and (2, 0, 14) give (1, 0, 12). No frame is stepped
    // before the check, so the call itself has to move the group.
    cameras->AimAtGroup(GameCameraType::FinishTrack, {player, nullptr, boss});
    ASSERT_EQ(group->members().size(), 2u);
    EXPECT_EQ(group->members()[0].target.Get(), player);
    EXPECT_EQ(group->members()[1].target.Get(), boss);
    EXPECT_EQ(group->transform().Position(), glm::vec3(1, 0, 12));
    cameras->ChangeView(GameCameraType::FinishTrack, player);
    engine::VirtualCamera* fight = Camera(GameCameraType::FinishTrack);
    EXPECT_EQ(fight->follow(), &group->object());
    EXPECT_EQ(fight->look_at(), &group->object());
    EXPECT_EQ(fight->ComputePose().position, glm::vec3(1, 0, 12) + fight->follow_offset);
}

TEST_F(CameraControllerTest, AKindWithoutACameraLowersTheCurrentOnceAndRaisesNone) {
    scene.DestroyImmediate(&Camera(GameCameraType::BoxFatality)->object());
    cameras->ChangeView(GameCameraType::Run, player);
    // Run is lowered although nothing replaces it, and the controller must then forget it as the
    // current view. If the next change lowered Run again by the same amount, the last raise would
    // only bring it back to its scene priority and the final list would be empty.
    cameras->ChangeView(GameCameraType::BoxFatality, player);
    EXPECT_THAT(Raised(), IsEmpty());

    cameras->ChangeView(GameCameraType::Dead, player);
    cameras->ChangeView(GameCameraType::Run, player);
    EXPECT_THAT(Raised(), ElementsAre("Run=110"));
}

TEST_F(CameraControllerTest, TheLevelSetsTheBrainsUpdateModeAndTheTargetGroupsRotation) {
    cameras->ChangeCameraUpdate(engine::CameraUpdateMode::FixedStep);
    EXPECT_EQ(brain->update_mode, engine::CameraUpdateMode::FixedStep);
    cameras->ChangeCameraUpdate(engine::CameraUpdateMode::AfterFrame);
    EXPECT_EQ(brain->update_mode, engine::CameraUpdateMode::AfterFrame);

    // The dot product of two unit quaternions is 1 when they match. An unturned group would give
    // about 0.71 against this quarter turn, far outside the tolerance.
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    cameras->SetTargetGroupRotate(turned);
    EXPECT_NEAR(glm::dot(group->transform().Rotation(), turned), 1.0f, 1e-5f);
    cameras->ResetTargetGroupRotate();
    EXPECT_NEAR(glm::dot(group->transform().Rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-5f);

    cameras->ShakeCamera();
    EXPECT_EQ(Impulses(), 1);
}

}  // namespace
}  // namespace play_test

namespace play_test {
namespace {

// The shipped rig, as the first scene places it: the brain on the real camera, the target group
// and one virtual camera per kind under the controller, the idle view shown first.
TEST(ShippedCameraRig, HoldsEveryCameraKindAndShowsTheIdleViewFirst) {
    // This test has no fixture, so it registers the components itself, before the rig that uses
    // them is instantiated.
    RegisterGameComponents();
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    engine::SceneObject* rig =
        engine::Resources::Global().Instantiate("Cameras/CameraRig", scene, nullptr);
    ASSERT_NE(rig, nullptr);
    auto* cameras = rig->GetComponent<play::QxCameraController>();
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(play::QxCameraController::Instance(), cameras);
    ASSERT_NE(cameras->CameraBrain.Get(), nullptr);
    ASSERT_NE(cameras->MainCamera(), nullptr);
    EXPECT_EQ(&cameras->MainCamera()->object(), &cameras->CameraBrain->object());
    EXPECT_NE(cameras->TargetGroup.Get(), nullptr);
    EXPECT_NE(cameras->m_impulseSource.Get(), nullptr);

    ASSERT_EQ(cameras->m_virtualCameraDict.size(), 13u);
    // Starting from the opposite extremes lets the first camera set both bounds. The spread must
    // stay below kRaise because even the lowest camera, once raised, has to pass the highest; a
    // spread equal to kRaise would only tie.
    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
    for (const auto& [name, type] : core::QxEnumNames<GameCameraType>::kNames) {
        const engine::VirtualCamera* camera = cameras->GetVirtualCamera(type);
        ASSERT_NE(camera, nullptr) << name;
        lowest = std::min(lowest, camera->priority);
        highest = std::max(highest, camera->priority);
    }
    // A raised camera must stand above every other one.
    EXPECT_LT(highest - lowest, play::QxCameraController::kRaise);

    // No view has been requested yet, so Idle has to win with the rig's priorities as loaded.
    driver.Step();
    EXPECT_EQ(cameras->CameraBrain->live_camera(), cameras->GetVirtualCamera(GameCameraType::Idle));

    // The run view stands at its offset from the runner.
    engine::SceneObject* runner = scene.CreateObject("Player");
    runner->transform().SetPosition({1, 0, 40});
    cameras->ChangeView(GameCameraType::Run, runner);
    // With no blend time the switch is complete after a single step.
    cameras->CameraBrain->default_blend.duration = 0;
    driver.Step();
    const engine::VirtualCamera* run = cameras->GetVirtualCamera(GameCameraType::Run);
    EXPECT_EQ(cameras->CameraBrain->live_camera(), run);
    EXPECT_EQ(run->ComputePose().position, glm::vec3(1, 0, 40) + run->follow_offset);
    EXPECT_GT(run->follow_offset.y, 0);  // above and behind the runner
    EXPECT_LT(run->follow_offset.z, 0);
}

}  // namespace
}  // namespace play_test
