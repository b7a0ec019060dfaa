#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/messenger.h"
#include "core/utils/qx_parse.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "play/characters/qx_character_player.h"
#include "play/level/game_mgr.h"
#include "play/triggers/track_breakables.h"
#include "tests/app/headless_game_test.h"

// Levels played as a player would, through the headless driver: the first touch on the main
// screen starts the run, a held finger steers, and the run ends at the walk to the boss.
namespace app_test {
namespace {

using app::ScriptOutcome;
using play::ActStateType;
using play::QxCharacterPlayer;

constexpr float kTrackHalfWidth = 4;  // the road pieces' inner side walls stand at x = +-4

// Samples the player every frame: the widest it strayed from the centre against its limits,
// and where it stood when the fight began.
struct PlayerWatch : engine::Component {
    engine::Handle<QxCharacterPlayer> player;
    float min_x = 0, max_x = 0;
    float worst_overshoot = 0;  // how far past its side limit it ever stood
    float z_at_battle = -1;
    float x_at_battle = 0;
    ActStateType state_at_battle = ActStateType::Empty;

    void Update() override {
        QxCharacterPlayer* p = player.Get();
        if (p == nullptr || !p->IsState(ActStateType::Run)) {
            return;
        }
        const glm::vec3 at = p->transform().Position();
        min_x = std::min(min_x, at.x);
        max_x = std::max(max_x, at.x);
        const float limit =
            kTrackHalfWidth - p->CharacterCollider.Get()->radius * p->CurrentScale();
        worst_overshoot = std::max(worst_overshoot, std::fabs(at.x) - limit);
    }
    void OnBattle() {
        if (QxCharacterPlayer* p = player.Get()) {
            z_at_battle = p->transform().Position().z;
            x_at_battle = p->transform().Position().x;
            state_at_battle = p->CurrentStateType();
        }
    }
};

class TrackPlayTest : public HeadlessGameTest {
  protected:
    TrackPlayTest() : HeadlessGameTest("qx_track_play_") {}
    void OnBoot() override {
        watch_ = game_->scene().CreateObject("PlayerWatch")->AddComponent<PlayerWatch>();
        watch_->player = engine::HandleOf(game_->scene().FindComponent<QxCharacterPlayer>());
        core::Messenger::AddListener<core::QxMacro::BATTLE_START>(watch_, &PlayerWatch::OnBattle);
    }
    // Boots again on level `lv` of a fresh save.
    void BootLevel(int32_t lv) {
        for (int32_t i = data::QxLocalDataMgr::GetInstance().GetLevel(); i < lv; ++i) {
            data::QxLocalDataMgr::GetInstance().LevelUp();
        }
        Boot();
        ASSERT_EQ(data::QxLocalDataMgr::GetInstance().GetLevel(), lv);
    }
    QxCharacterPlayer* Player() const { return watch_->player.Get(); }
    int Count(const char* event, double after = 0) const {
        int n = 0;
        for (const nlohmann::json& line : Trace()) {
            n += line.value("event", "") == event && line.value("t", 0.0) >= after;
        }
        return n;
    }
    double FirstTime(const char* event) const {
        for (const nlohmann::json& line : Trace()) {
            if (line.value("event", "") == event) {
                return line.value("t", 0.0);
            }
        }
        return -1;
    }
    static std::string StartByTouch() { return "until-window 250 10\ntap 250 TouchBtn\n"; }

    PlayerWatch* watch_ = nullptr;
};

// What the authored road pieces of a level make a player who never steers meet: the colour
// changes at the gates and the growths from the coloured persons (those on the centre line, and
// after the burst every person still ahead, which the burst pulls in).
struct Expected {
    int colour_changes = 0;
    int growths = 0;
    int shrinks = 0;
    bool burst = false;
};

nlohmann::json ReadSource(const std::string& relative) {
    const char* root = std::getenv("QX_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + relative);
    return nlohmann::json::parse(in);
}

Expected ExpectedOnTheCentreLine(int32_t lv, int energy_need) {
    struct Thing {
        float z;
        float x;
        bool gate;
        int colour;
    };
    std::vector<Thing> things;
    const nlohmann::json source = ReadSource("assets/TrackSource/road_pieces.json");
    const auto row = data::QxLocalGameDataMgr::GetInstance().GetLevelMapInfo(lv);
    float offset = 0;
    for (const auto& road : row->mRoadDataList()) {
        const std::string name = road->mRoadName().value_or("").substr(std::string("Road/").size());
        for (const auto& piece : source["pieces"]) {
            if (piece["name"] != name) {
                continue;
            }
            for (const auto& t : piece["triggers"]) {
                const std::string kind = t["template"];
                const bool gate = kind == "Objects/ColorGate";
                if (!gate && kind != "Objects/ColorItem") {
                    continue;
                }
                const char* component = gate ? "QxTriggerChangeColor" : "QxTriggerColorItem";
                things.push_back({offset + t["position"][2].get<float>(),
                                  t["position"][0].get<float>(), gate,
                                  t["fields"][component]["ColorType"].get<int>()});
            }
        }
        offset += static_cast<float>(road->mRoadLen());
    }
    std::stable_sort(things.begin(), things.end(),
                     [](const Thing& a, const Thing& b) { return a.z < b.z; });
    Expected e;
    int colour = 0;
    int burst_colour = 0;
    int energy = 0;
    for (const Thing& t : things) {
        if (t.gate) {
            e.colour_changes += t.colour != colour;
            colour = t.colour;
            continue;
        }
        const bool touched = e.burst || t.x == 0;
        if (!touched) {
            continue;
        }
        const bool match = (e.burst ? burst_colour : t.colour) == colour;
        e.growths += match;
        e.shrinks += !match;
        if (!e.burst) {
            energy = match ? energy + 1 : std::max(energy - 1, 0);
            if (energy >= energy_need) {
                e.burst = true;
                burst_colour = colour;
            }
        }
    }
    return e;
}

TEST_F(TrackPlayTest, RunningWithoutInputReachesTheEndAndWalksToTheBoss) {
    Play(StartByTouch() + "until BATTLE_START 60\n");
    QxCharacterPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    play::QxCharacterBase* boss = play::GameMgr::Instance()->EndTarget();
    ASSERT_NE(boss, nullptr);
    // The walk arrived on its target (the boss's z less the model's battle distance and the
    // growth) before the fight began.
    ASSERT_TRUE(player->m_attackInfo && player->m_attackInfo->mBattlePoint());
    const float target = boss->GetPos().z - player->m_attackInfo->mBattlePoint()->mPosZ() -
                         (player->CurrentScale() - player->ScaleMin);
    EXPECT_NEAR(watch_->z_at_battle, target, 0.011f);
    EXPECT_EQ(watch_->state_at_battle, ActStateType::Walk);
    EXPECT_TRUE(player->IsState(ActStateType::Battle));
    EXPECT_EQ(player->BattleTarget(), boss);

    const int need =
        core::parse::Int(data::QxLocalGameDataMgr::GetInstance().GetConfig("EnergyTanks"));
    const Expected e = ExpectedOnTheCentreLine(1, need);
    const double start = FirstTime("GAME_START");
    EXPECT_EQ(Count("CHANGE_COLOR", start), e.colour_changes);
    EXPECT_EQ(Count("CHARACTER_LARGEN"), e.growths);
    EXPECT_EQ(Count("CHARACTER_MICRIFY"), e.shrinks);
    ASSERT_TRUE(e.burst) << "the first level has enough persons for a burst";
    EXPECT_EQ(Count("START_BURST"), 1);
    int growths_before_burst = 0;
    for (const nlohmann::json& line : Trace()) {
        if (line.value("event", "") == "START_BURST") {
            break;
        }
        growths_before_burst += line.value("event", "") == "CHARACTER_LARGEN";
    }
    EXPECT_EQ(growths_before_burst, need) << "the burst comes when the energy tanks are full";
    bool hud_opened = false;
    for (const nlohmann::json& line : Trace()) {
        hud_opened |= line.value("window", 0) == 251 && line.value("open", false) &&
                      line.value("t", 0.0) == start;
    }
    EXPECT_TRUE(hud_opened) << "the HUD opens with the run";
    EXPECT_EQ(player->m_initHp,
              core::parse::Int(data::QxLocalGameDataMgr::GetInstance().GetConfig("PlayerHp")));
    EXPECT_GT(Count("GAME_GET_GEM"), 0);
}

TEST_F(TrackPlayTest, AHeldFingerSteersBetweenTheWalls) {
    Play(StartByTouch() + R"(press 360 300
move 380 300
move 720 300
wait 2
move 0 300
wait 2
move 360 300
wait 1
release
)");
    EXPECT_GT(watch_->max_x, 3.0f) << "steered far right";
    EXPECT_LT(watch_->min_x, -3.0f) << "and far left";
    // The limits narrow as the player grows, so it may stand a little past one for a step.
    EXPECT_LE(watch_->worst_overshoot, 0.05f) << "but never past a side wall";
}

TEST_F(TrackPlayTest, SteeringIntoTheFirstObstacleKills) {
    // The first obstacle spins at x = 2.5 on the fifth piece, 85 units down the track.
    Play(StartByTouch() + "press 360 300\nmove 380 300\nmove 720 300\nwait 12\n");
    QxCharacterPlayer* player = Player();
    ASSERT_TRUE(player->IsState(ActStateType::Dead));
    EXPECT_NEAR(player->transform().Position().z, 84.0f, 1.5f);
    EXPECT_EQ(Count("BATTLE_START"), 0);
}

TEST_F(TrackPlayTest, ALargeEnoughPlayerBreaksTheWall) {
    BootLevel(6);  // the wall comes right after the start
    Play(StartByTouch() + "until BATTLE_START 60\n");
    auto walls = game_->scene().FindComponents<play::QxTriggerWall>();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_TRUE(walls[0]->WallEff.Get()->active_self()) << "the break effect shows";
    for (auto* brick : walls[0]->Wall.Get()->GetComponentsInChildren<engine::RigidBody>()) {
        EXPECT_EQ(brick->constraints, engine::BodyConstraint::None);
    }
    EXPECT_GT(Player()->transform().Position().z, walls[0]->transform().Position().z);
}

// Every shipped level can be won from the start: running without input reaches the boss.
class EveryLevelTest : public TrackPlayTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(EveryLevelTest, RunningWithoutInputReachesTheBoss) {
    BootLevel(GetParam());
    Play(StartByTouch() + "until BATTLE_START 90\n");
    EXPECT_FALSE(Player()->IsState(ActStateType::Dead));
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelTest, ::testing::Range(1, 16));

}  // namespace
}  // namespace app_test
