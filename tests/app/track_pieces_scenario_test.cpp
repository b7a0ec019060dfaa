#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/qx_local_data_mgr.h"
#include "engine/physics/collider.h"
#include "engine/physics/shapes.h"
#include "engine/scene.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/characters/qx_character_player.h"
#include "play/triggers/track_door.h"
#include "play/triggers/track_markers.h"
#include "play/triggers/track_obstacles.h"
#include "tests/app/headless_game_test.h"

// The doors with their switches, the lava, the slope with its fly-end and the swinging hammers
// of the shipped levels, met in play through the headless driver as a player meets them: a
// straight run, or a finger that steers off the centre line.
namespace app_test {
namespace {

using play::ActStateType;
using play::GameCameraType;
using play::QxCharacterPlayer;

// What the player went through, sampled every frame of the run.
struct RunWatch : engine::Component {
    struct Sample {
        float z = 0;
        float x = 0;
        float scale = 0;
        ActStateType state = ActStateType::Empty;
        bool slope_camera = false;
        bool touches = false;  // its collider overlaps the watched trigger
    };
    engine::Handle<QxCharacterPlayer> player;
    engine::Handle<engine::Collider> watched;
    std::vector<Sample> samples;

    void Update() override {
        QxCharacterPlayer* p = player.Get();
        if (p == nullptr) {
            return;
        }
        Sample s;
        s.z = p->transform().Position().z;
        s.x = p->transform().Position().x;
        s.scale = p->CurrentScale();
        s.state = p->CurrentStateType();
        if (const play::QxCameraController* cameras = play::QxCameraController::Instance()) {
            s.slope_camera = cameras->m_currVirtualCamera.Get() != nullptr &&
                             cameras->m_currVirtualCamera.Get() ==
                                 cameras->GetVirtualCamera(GameCameraType::Slope);
        }
        const engine::Collider* trigger = watched.Get();
        const engine::Collider* body = p->CharacterCollider.Get();
        s.touches = trigger != nullptr && body != nullptr &&
                    engine::physics::Overlap(trigger->WorldShape(), body->WorldShape());
        samples.push_back(s);
    }
};

class TrackPiecesTest : public HeadlessGameTest {
  protected:
    TrackPiecesTest() : HeadlessGameTest("qx_track_pieces_") {}
    void OnBoot() override {
        watch_ = game_->scene().CreateObject("RunWatch")->AddComponent<RunWatch>();
        watch_->player = engine::HandleOf(game_->scene().FindComponent<QxCharacterPlayer>());
    }
    // Boots again on level `lv` of a fresh save and touches the main screen to start the run.
    void StartLevel(int32_t lv) {
        for (int32_t i = data::QxLocalDataMgr::GetInstance().GetLevel(); i < lv; ++i) {
            data::QxLocalDataMgr::GetInstance().LevelUp();
        }
        Boot();
        ASSERT_EQ(data::QxLocalDataMgr::GetInstance().GetLevel(), lv);
        Play("until-window 250 10\ntap 250 TouchBtn\n");
    }
    QxCharacterPlayer* Player() const { return watch_->player.Get(); }
    // Runs until the player has passed `z` (or died, or 30 s went by).
    void RunPast(float z) {
        for (int i = 0; i < 1500 && Player()->transform().Position().z < z &&
                        !Player()->IsState(ActStateType::Dead);
             ++i) {
            Play("wait 0.02\n");
        }
    }
    // The finger pressed and held far to the right: the player steers to the right wall.
    void SteerRight() { Play("press 360 300\nmove 380 300\nmove 720 300\n"); }
    template <typename T>
    T* Only() {
        auto found = game_->scene().FindComponents<T>();
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }
    static float Z(const engine::Component* c) { return c->transform().Position().z; }

    RunWatch* watch_ = nullptr;
};

// Level 4: the switch on the centre line opens the door for a straight run; a player who steers
// past the switch after the side gems meets the door closed and dies at it.
TEST_F(TrackPiecesTest, AClosedDoorKillsAndItsSwitchOpensIt) {
    StartLevel(4);
    play::QxTriggerOpenDoor* door = Only<play::QxTriggerOpenDoor>();
    play::QxTriggerSwitch* lever = Only<play::QxTriggerSwitch>();
    ASSERT_TRUE(door != nullptr && lever != nullptr);
    ASSERT_LT(Z(lever), Z(door));
    RunPast(Z(lever) + 1);
    EXPECT_TRUE(door->IsOpen()) << "the switch on the centre line opened it";
    RunPast(Z(door) + 2);
    EXPECT_TRUE(Player()->IsState(ActStateType::Run));

    StartLevel(4);  // the same level again, steered to the right before the switch
    door = Only<play::QxTriggerOpenDoor>();
    lever = Only<play::QxTriggerSwitch>();
    RunPast(Z(lever) - 5.5f);
    SteerRight();
    RunPast(Z(door) + 2);
    EXPECT_FALSE(door->IsOpen());
    ASSERT_TRUE(Player()->IsState(ActStateType::Dead));
    EXPECT_GT(Player()->transform().Position().x, 1.5f);
    EXPECT_NEAR(Player()->transform().Position().z, Z(door), 1.5f) << "dead at the door";
}

// Level 2: in the lava the player advances more slowly and shrinks, and runs on after it.
TEST_F(TrackPiecesTest, LavaSlowsAndShrinksThePlayer) {
    StartLevel(2);
    play::QxTriggerLava* lava = Only<play::QxTriggerLava>();
    ASSERT_NE(lava, nullptr);
    RunPast(Z(lava) + 5);
    ASSERT_TRUE(Player()->IsState(ActStateType::Run));
    float run_step = 0, lava_step = 0, scale_in = 0, scale_out = 0;
    int lava_frames = 0;
    const auto& s = watch_->samples;
    for (size_t i = 1; i < s.size(); ++i) {
        const float step = s[i].z - s[i - 1].z;
        if (s[i].state == ActStateType::Lava && s[i - 1].state == ActStateType::Lava) {
            lava_step = std::max(lava_step, step);
            scale_in = lava_frames++ == 0 ? s[i].scale : scale_in;
        } else if (s[i].state == ActStateType::Run && s[i - 1].state == ActStateType::Run) {
            run_step = std::max(run_step, step);
            scale_out = lava_frames > 0 ? s[i].scale : scale_out;
        }
    }
    ASSERT_GT(lava_frames, 10);
    EXPECT_LT(lava_step, run_step * 0.7f) << "slower in the lava";
    EXPECT_LT(scale_out, scale_in) << "smaller after it";
}

// Level 6: the slope's camera shows while the player is on it and the run's after it; the
// fly-end further on is touched and leaves the player running.
TEST_F(TrackPiecesTest, TheSlopeTurnsTheCameraAndTheFlyEndLetsThePlayerRunOn) {
    StartLevel(6);
    play::QxTriggerEnterSlope* slope = Only<play::QxTriggerEnterSlope>();
    play::QxTriggerFlyEnd* fly_end = Only<play::QxTriggerFlyEnd>();
    ASSERT_TRUE(slope != nullptr && fly_end != nullptr);
    watch_->watched = engine::HandleOf(fly_end->object().GetComponent<engine::Collider>());
    RunPast(Z(fly_end) + 3);
    ASSERT_TRUE(Player()->IsState(ActStateType::Run));
    bool slope_seen = false, fly_end_touched = false, camera_back = false;
    for (const RunWatch::Sample& s : watch_->samples) {
        slope_seen |= s.slope_camera && std::fabs(s.z - Z(slope)) < 3;
        EXPECT_FALSE(s.slope_camera && std::fabs(s.z - Z(slope)) > 5) << "at z " << s.z;
        camera_back |= s.z > Z(slope) + 5 && !s.slope_camera;
        if (s.touches) {
            fly_end_touched = true;
            EXPECT_EQ(s.state, ActStateType::Run);
        }
    }
    EXPECT_TRUE(slope_seen);
    EXPECT_TRUE(camera_back);
    EXPECT_TRUE(fly_end_touched);
}

// Level 7: the hammers by the walls swing from the first touch on; a straight run passes
// between them, a player steered to the right wall is struck.
TEST_F(TrackPiecesTest, TheSwingingHammersStrikeAPlayerByTheWall) {
    StartLevel(7);
    auto hammers = game_->scene().FindComponents<play::TriggerObstacleRotateArea>();
    ASSERT_EQ(hammers.size(), 2u);
    play::TriggerObstacleRotateArea* right =
        hammers[0]->transform().Position().x > 0 ? hammers[0] : hammers[1];
    const glm::quat at_start = right->transform().local_rotation();
    Play("wait 0.5\n");
    EXPECT_GT(std::fabs(glm::dot(at_start, right->transform().local_rotation()) - 1), 1e-4f)
        << "it swings";
    RunPast(Z(right) + 12);
    EXPECT_TRUE(Player()->IsState(ActStateType::Run)) << "the centre line stays clear";

    StartLevel(7);
    hammers = game_->scene().FindComponents<play::TriggerObstacleRotateArea>();
    right = hammers[0]->transform().Position().x > 0 ? hammers[0] : hammers[1];
    RunPast(Z(right) - 6);
    SteerRight();
    RunPast(Z(right) + 2);
    ASSERT_TRUE(Player()->IsState(ActStateType::Dead));
    EXPECT_NEAR(Player()->transform().Position().z, Z(right), 1.5f);
}

}  // namespace
}  // namespace app_test
