/*
 * Runs a player character along a straight track in a simulated scene and checks what the things
 * placed there do to its state, colour, size and position. A typical case builds the player,
 * places its contact partners, takes one step so the player starts, begins the run and then
 * advances until a condition holds. Results come from the player's own fields and from `bus`,
 * which counts broadcast messages by name. These counts keep growing within a case, so several
 * checks compare against a count taken earlier.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "data/qx_game_const.h"
#include "play/characters/qx_character_player.h"
#include "play/triggers/track_breakables.h"
#include "play/triggers/track_door.h"
#include "play/triggers/track_gate.h"
#include "play/triggers/track_markers.h"
#include "play/triggers/track_obstacles.h"
#include "play/triggers/track_pickups.h"
#include "tests/play/track_fixture.h"

namespace play_test {
namespace {

using core::Messenger;
using core::QxMacro;
using play::ActStateType;
using play::ColorType;
using play::QxCharacterPlayer;

class PlayerTrackTest : public TrackFixture {};

// A contact partner that tells a kind without carrying that kind's component.
struct Impostor : engine::Component, play::GameEntityType {
    play::TriType kind = play::TriType::NONE;
    play::TriType EntityType() const override { return kind; }
};

// The six boxes stand at z 3, 5, 7, 9, 11 and 13 across the middle of the track, and z ends at 15
// for a trigger slab with no kind at all. The player runs through them, so a contact handler must
// look for the component itself and not act on the kind alone.
TEST_F(PlayerTrackTest, PartnersWithoutTheirComponentAreIgnored) {
    MakePlayer();
    float z = 3;
    for (play::TriType kind :
         {play::TriType::ChangeColor, play::TriType::Wall, play::TriType::Plank,
          play::TriType::OpenDoor, play::TriType::Gem, play::TriType::NONE}) {
        engine::SceneObject* o = scene.CreateObject("Impostor");
        o->transform().SetPosition(glm::vec3(0, 1, z));
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->is_trigger = true;
        box->size = glm::vec3(6, 2, 0.5f);
        o->AddComponent<Impostor>()->kind = kind;
        z += 2;
    }
    Slab("NoKind", glm::vec3(0, 1, z), glm::vec3(6, 2, 0.5f), 0)
        ->GetComponent<engine::BoxCollider>()
        ->is_trigger = true;
    driver.Run(1);
    StartRun();
    // The starting colour went out in the step before the run, so the later check compares with
    // this count and not with 0.
    const int colours = bus.Count("CHANGE_COLOR");
    ASSERT_TRUE(RunUntil([&] { return PlayerZ() > z + 2; }, 5));
    EXPECT_TRUE(player->IsState(ActStateType::Run));
    EXPECT_EQ(bus.Count("CHANGE_COLOR"), colours);
    EXPECT_EQ(bus.Count("GAME_GET_GEM"), 0);
}

TEST_F(PlayerTrackTest, FirstDragStartsTheRunOnceAndTheRunFollowsTheGround) {
    MakePlayer();
    EXPECT_EQ(bus.Count("CHANGE_COLOR"), 0);
    driver.Run(1);
    EXPECT_EQ(bus.Count("CHANGE_COLOR"), 1) << "the starting colour is told when it starts";
    ASSERT_TRUE(player->IsState(ActStateType::Idle));

    StartRun();
    Messenger::Broadcast<QxMacro::DRAG_MOVE>(glm::vec2(3, 0));
    EXPECT_EQ(bus.Count("GAME_START"), 1);
    EXPECT_TRUE(player->IsState(ActStateType::Run));

    const float z0 = PlayerZ();
    // The check below allows 0.25 and one step covers 0.2, so the run may be one step ahead or
    // behind, but not two.
    RunSeconds(1);
    // 50 fixed steps of MoveSpeed x the first level's factor 1, standing on the ground (y 0).
    EXPECT_NEAR(PlayerZ() - z0, 50 * 0.2f, 0.25f);
    EXPECT_NEAR(player->transform().Position().y, 0.0f, 1e-4);
}

TEST_F(PlayerTrackTest, TheFingerSteersSidewaysAndNeverPastTheWalls) {
    MakePlayer([](QxCharacterPlayer& p) { p.MouseDelta = 8; });
    driver.Run(1);
    StartRun();
    EXPECT_FLOAT_EQ(player->RightLimit(), kWallInner - kRadius);
    EXPECT_FLOAT_EQ(player->LeftLimit(), -kWallInner + kRadius);

    // A short drag to the right: the target is the finger's travel times MouseDelta.
    const glm::vec2 c = Centre();
    const float travel = 45 * ui->WorldPerPixel() * 8;  // 45 pixels
    ui->pointer().MoveTo(c + glm::vec2(45, 0));
    RunSeconds(2);
    EXPECT_NEAR(PlayerX(), travel, 0.02f);

    // A long drag to the left stops at the left limit, however far the finger goes.
    ui->pointer().MoveTo(c - glm::vec2(700, 0));
    // Keeps the smallest x seen over the 150 steps. The end position alone would not reveal a
    // player that shoots past the limit and then comes back.
    float lowest = 0;
    for (int i = 0; i < 150; ++i) {
        driver.Run(1);
        lowest = std::min(lowest, PlayerX());
    }
    EXPECT_NEAR(PlayerX(), player->LeftLimit(), 0.02f);
    EXPECT_GE(lowest, player->LeftLimit() - 1e-4f);

    // Released, the target stays; a new press re-bases the steering where the player stands.
    ui->pointer().Release();
    RunSeconds(0.5);
    EXPECT_NEAR(PlayerX(), player->LeftLimit(), 0.02f);
    // The finger comes down at 300 and goes to 345, again 45 pixels, so the expected move is the
    // same `travel`, now counted from the left limit. With the old base kept, the target would
    // depend on the first press instead.
    ui->pointer().Press(c + glm::vec2(300, 0));
    ui->pointer().Wait(2);
    ui->pointer().MoveTo(c + glm::vec2(345, 0));
    RunSeconds(2);
    EXPECT_NEAR(PlayerX(), player->LeftLimit() + travel, 0.02f);
}

// Both walls are removed before the player is built, and both limits come out as 0. The start at x
// 1.5 shows that the player is moved to the centre line, and the drag of 200 pixels shows that
// steering does not pull it away.
TEST_F(PlayerTrackTest, WithoutSideWallsThePlayerIsHeldOnTheCentreLine) {
    scene.DestroyImmediate(scene.Find("LeftWall"));
    scene.DestroyImmediate(scene.Find("RightWall"));
    MakePlayer([](QxCharacterPlayer& p) { p.MouseDelta = 8; });
    player->transform().SetPosition(glm::vec3(1.5f, 0, 0));
    driver.Run(1);
    StartRun();
    ui->pointer().MoveTo(Centre() + glm::vec2(200, 0));
    RunSeconds(2);
    EXPECT_FLOAT_EQ(player->LeftLimit(), 0);
    EXPECT_FLOAT_EQ(player->RightLimit(), 0);
    EXPECT_NEAR(PlayerX(), 0.0f, 0.01f);
}

struct GrowthCase {
    const char* name;
    float start_scale;
    int32_t start_amount;
    bool unmatched;
    bool grow;
    float scale_after;
    int32_t amount_after;
};

// One step is worth 0.01 of scale. Growing from 1.99 to exactly 2.0 counts and gives 6, while a
// start at 2.0 stays at 5. Downwards the edge differs: 1.01 - 0.01 = 1.0 lowers the scale but
// leaves the counter at 3. The message is expected in each row, even when nothing changes.
TEST_F(PlayerTrackTest, GrowthAndShrinkKeepTheirLimitsAndAlwaysFlashAndTell) {
    const GrowthCase cases[] = {
        {"grow", 1.0f, 0, false, true, 1.01f, 1},
        {"grow to exactly the top counts", 1.99f, 5, false, true, 2.0f, 6},
        {"grow at the top", 2.0f, 5, false, true, 2.0f, 5},
        {"shrink", 1.5f, 3, false, false, 1.49f, 2},
        {"shrink to exactly the bottom does not count", 1.01f, 3, false, false, 1.0f, 3},
        {"shrink never below zero", 1.5f, 0, false, false, 1.49f, 0},
        {"unmatched grows nothing", 1.5f, 3, true, true, 1.5f, 3},
        {"unmatched shrinks nothing", 1.5f, 3, true, false, 1.5f, 3},
    };
    MakePlayer();
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        player->m_currentScale = c.start_scale;
        player->m_currAmount = c.start_amount;
        player->m_isUnmatched = c.unmatched;
        const int before = bus.Count(c.grow ? "CHARACTER_LARGEN" : "CHARACTER_MICRIFY");
        if (c.grow) {
            player->Largen(1);
        } else {
            player->Micrify(1);
        }
        EXPECT_NEAR(player->CurrentScale(), c.scale_after, 1e-5);
        EXPECT_EQ(player->m_currAmount, c.amount_after);
        EXPECT_EQ(bus.Count(c.grow ? "CHARACTER_LARGEN" : "CHARACTER_MICRIFY"), before + 1);
    }
    // A shrink by several steps lowers the scale by all of them, the counter by one.
    player->m_isUnmatched = false;
    player->m_currentScale = 1.5f;
    player->m_currAmount = 10;
    // 15 steps of 0.01 take the scale from 1.5 to 1.35, while the counter goes from 10 to 9. The
    // unmatched flag had to be cleared first: the last row left it set, and it would block the
    // shrink.
    player->Micrify(15);
    EXPECT_NEAR(player->CurrentScale(), 1.35f, 1e-5);
    EXPECT_EQ(player->m_currAmount, 9);
}

// The comparison is strict: with WallHp 3, a counter of 3 is weak and 4 is strong. Being unmatched
// overrides the counter, so even 0 is strong.
TEST_F(PlayerTrackTest, StrengthNeedsMoreGrowthsThanWallHp) {
    MakePlayer();
    data::QxGameConst::WallHp = 3;
    player->m_currAmount = 3;
    EXPECT_FALSE(player->IsStrong());
    player->m_currAmount = 4;
    EXPECT_TRUE(player->IsStrong());
    player->m_currAmount = 0;
    player->m_isUnmatched = true;
    EXPECT_TRUE(player->IsStrong());
}

// The green gate at 3 changes nothing, the gate at 6 turns the player red, the red items at 9 and
// 10 raise the counter to 2, and the green one at 11 no longer matches and lowers it to 1. The
// order along z matters, because an item is judged by the player's colour on contact.
TEST_F(PlayerTrackTest, GatesAndItemsChangeColourAndSize) {
    MakePlayer();
    auto* same_gate = Place<play::QxTriggerChangeColor>(3);  // green, the player's own colour
    (void)same_gate;
    Place<play::QxTriggerChangeColor>(6, [](auto& g) { g.ColorType_ = ColorType::Red; });
    auto item = [&](float z, ColorType color) {
        Place<play::QxTriggerColorItem>(
            z, [color](auto& i) { i.ColorType_ = color; }, 0, glm::vec3(1, 2, 0.5f));
    };
    item(9, ColorType::Red);
    item(10, ColorType::Red);
    item(11, ColorType::Green);
    driver.Run(1);
    StartRun();
    const int colours_at_start = bus.Count("CHANGE_COLOR");
    ASSERT_TRUE(RunUntil([&] { return PlayerZ() > 12; }));
    EXPECT_EQ(bus.Count("CHANGE_COLOR") - colours_at_start, 1) << "only the red gate changes it";
    EXPECT_EQ(player->ColorType_, ColorType::Red);
    EXPECT_EQ(bus.Count("CHARACTER_LARGEN"), 2);
    EXPECT_EQ(bus.Count("ADD_ITEM"), 2);
    EXPECT_EQ(bus.Count("CHARACTER_MICRIFY"), 1);
    EXPECT_EQ(bus.Count("REMOVE_ITEM"), 1);
    EXPECT_EQ(player->m_currAmount, 1);
    driver.Run(1);
    EXPECT_TRUE(scene.FindComponents<play::QxTriggerColorItem>().empty()) << "taken items go";
}

// The obstacle spans z 4.5 to 5.5 and the gem z 5 to 6. The player stops with its front at about
// 4.5, so if it kept moving after its death it would reach the gem well within the second that
// follows.
TEST_F(PlayerTrackTest, AnObstacleKillsAndADeadPlayerTakesNothingMore) {
    MakePlayer();
    Place<play::QxTriggerObstacleRotate>(5, 0, glm::vec3(1, 2, 1));
    Place<play::QxTriggerGem>(5.5f, 0, glm::vec3(1, 2, 1));
    driver.Run(1);
    StartRun();
    ASSERT_TRUE(RunUntilState(ActStateType::Dead, 5));
    EXPECT_NEAR(PlayerZ(), 5 - 0.5f - kRadius, 0.25f) << "dies where it meets the obstacle";
    RunSeconds(1);
    EXPECT_EQ(bus.Count("GAME_GET_GEM"), 0);
    EXPECT_EQ(Vibrations().size(), 1u) << "the long vibration 0.2 s after the blow";
}

TEST_F(PlayerTrackTest, PlanksLetTheStrongThroughAndKillTheWeak) {
    for (bool strong : {true, false}) {
        SCOPED_TRACE(strong ? "strong" : "weak");
        // Ends the previous pass so that the next one starts with a new player. On the first pass
        // it runs before any MakePlayer in this case, so it has to cope with that.
        TearDownPlayer();
        MakePlayer();
        data::QxGameConst::WallHp = 0;
        player->m_currAmount = strong ? 1 : 0;
        auto* plank = Place<play::QxTriggerPlank>(PlayerZ() + 4);
        engine::SceneObject* board = scene.CreateObject("Board", &plank->object());
        auto* body = board->AddComponent<engine::RigidBody>();
        body->use_gravity = false;
        driver.Run(1);
        StartRun();
        // The list stays empty until the contact, so it marks the step in which the player reaches
        // the plank. Gravity is compared right then, before the half second for knocked planks has
        // passed.
        ASSERT_TRUE(RunUntil([&] { return !plank->m_plankRigibodys.empty(); }, 5));
        EXPECT_EQ(player->IsState(ActStateType::Dead), !strong);
        EXPECT_EQ(body->use_gravity, !strong) << "the weak see them drop at once";
        RunSeconds(0.6);
        EXPECT_TRUE(body->use_gravity) << "knocked planks fall half a second later";
    }
}

// The switch stands at z + 3 and the door at z + 6, so the player meets the switch first. The door
// is placed before the switch, because the switch is given a reference to it.
TEST_F(PlayerTrackTest, AClosedDoorKillsAndItsSwitchOpensIt) {
    for (bool touch_switch : {true, false}) {
        SCOPED_TRACE(touch_switch ? "switch first" : "no switch");
        TearDownPlayer();
        MakePlayer();
        const float z = PlayerZ();
        auto* door = Place<play::QxTriggerOpenDoor>(z + 6);
        if (touch_switch) {
            Place<play::QxTriggerSwitch>(
                z + 3, [door](auto& s) { s.RelatedTrigger.Set(door); }, 0, glm::vec3(6, 2, 0.5f));
        }
        driver.Run(1);
        StartRun();
        RunUntil([&] { return PlayerZ() > z + 8 || player->IsState(ActStateType::Dead); }, 5);
        EXPECT_EQ(door->IsOpen(), touch_switch);
        EXPECT_EQ(player->IsState(ActStateType::Dead), !touch_switch);
    }
}

// Both passes use WallHp 2, so a counter of 3 breaks the wall and 2 does not. Either way the
// player goes from Run to Walk and up to the stop point; what follows is Push for the strong and
// Dead for the weak.
TEST_F(PlayerTrackTest, ATooWeakPlayerDiesAtTheWallAndAStrongOneBreaksIt) {
    for (bool strong : {true, false}) {
        SCOPED_TRACE(strong ? "strong" : "weak");
        TearDownPlayer();
        MakePlayer([](QxCharacterPlayer& p) { p.WalkSpeed = 0.3f; });
        data::QxGameConst::WallHp = 2;
        player->m_currAmount = strong ? 3 : 2;
        player->m_currentScale = 1.2f;
        const float z = PlayerZ();
        engine::SceneObject* piece = scene.CreateObject("Piece");
        piece->transform().SetPosition(glm::vec3(0, 0, z + 10));
        auto* wall = Place<play::QxTriggerWall>(
            z + 8, [](auto&) {}, 0, glm::vec3(6, 2, 0.5f), piece);
        engine::SceneObject* bricks = scene.CreateObject("Bricks", &wall->object());
        auto* brick = scene.CreateObject("Brick", bricks)->AddComponent<engine::RigidBody>();
        brick->constraints = engine::BodyConstraint::FreezeAll;
        engine::SceneObject* effect = scene.CreateObject("Eff", &wall->object());
        effect->SetActive(false);
        wall->Wall.Set(bricks);
        wall->WallEff.Set(effect);
        driver.Run(1);
        StartRun();
        ASSERT_TRUE(RunUntilState(ActStateType::Walk, 5));
        // The walk stops before the wall's piece, kept apart by the growth and a gap.
        const float stop = z + 10 - (1.2f - 1 + 1.5f);
        // In numbers: 1.2 - 1 = 0.2 of growth plus the gap of 1.5 makes 1.7, so for a piece at z +
        // 10 the player stops at z + 8.3.
        EXPECT_FLOAT_EQ(player->m_moveTargetPos.z, stop);
        float last = PlayerZ();
        // `last` is read before each step, so after the loop it holds the last position at which
        // the player was still in Walk. The position after the loop already belongs to the next
        // state.
        while (player->IsState(ActStateType::Walk)) {
            last = PlayerZ();
            driver.Run(1);
        }
        EXPECT_NEAR(last, stop, 0.011f);
        if (!strong) {
            EXPECT_TRUE(player->IsState(ActStateType::Dead));
            EXPECT_FALSE(effect->active_self());
            continue;
        }
        EXPECT_TRUE(player->IsState(ActStateType::Push));
        ASSERT_TRUE(RunUntilState(ActStateType::Run, 5)) << "the push ends and the run goes on";
        RunSeconds(0.2);
        EXPECT_TRUE(effect->active_self());
        EXPECT_EQ(brick->constraints, engine::BodyConstraint::None);
        // The two costs differ: the scale drops by WallHp steps, 1.2 - 2 * 0.01 = 1.18, but the
        // counter by one, from 3 to 2.
        EXPECT_EQ(player->m_currAmount, 2) << "the push costs WallHp steps, the counter one";
        EXPECT_NEAR(player->CurrentScale(), 1.18f, 1e-4);
    }
}

TEST_F(PlayerTrackTest, LavaSlowsAndShrinksAndOnlyTheLavaStateIsLeftForTheRun) {
    MakePlayer([](QxCharacterPlayer& p) { p.LavaSpeed = 0.1f; });
    player->m_currentScale = 1.5f;
    player->m_currAmount = 10;
    const float z = PlayerZ();
    Place<play::QxTriggerLava>(z + 5.5f, 0, glm::vec3(6, 2, 10));  // from z+0.5 to z+10.5
    driver.Run(1);
    StartRun();
    ASSERT_TRUE(RunUntilState(ActStateType::Lava, 5));
    const int shrinks = bus.Count("CHARACTER_MICRIFY");
    // The two waits bracket the first shrink: none after 0.44 s in the lava, exactly one after
    // 0.54 s.
    RunSeconds(0.44);
    EXPECT_EQ(bus.Count("CHARACTER_MICRIFY"), shrinks) << "the first shrink after LavaDelayTime";
    RunSeconds(0.1);
    EXPECT_EQ(bus.Count("CHARACTER_MICRIFY"), shrinks + 1);
    EXPECT_EQ(bus.Count("REMOVE_ITEM"), 1);
    ASSERT_TRUE(RunUntilState(ActStateType::Run, 10));
    EXPECT_GT(PlayerZ(), z + 10.5f);
    const int after = bus.Count("CHARACTER_MICRIFY");
    RunSeconds(1);
    EXPECT_EQ(bus.Count("CHARACTER_MICRIFY"), after) << "no shrink once out of the lava";

    // A walk that leaves lava walks on.
    Place<play::QxTriggerLava>(PlayerZ() + 3, 0, glm::vec3(6, 2, 2));
    ASSERT_TRUE(RunUntilState(ActStateType::Lava, 5));
    // The walk replaces the Lava state while the player is still in the lava. Its target is 50
    // ahead, so the wait ends 5 units further on, past the far edge. Leaving lava brings back Run
    // from the Lava state, but must not interrupt a walk.
    player->WalkTo(glm::vec3(0, 0, PlayerZ() + 50), {});
    ASSERT_TRUE(RunUntil([&] { return PlayerZ() > player->m_moveTargetPos.z - 45; }, 10));
    EXPECT_TRUE(player->IsState(ActStateType::Walk));
}

TEST_F(PlayerTrackTest, TheEndWalkArrivesExactlyAtDefaultWalkSpeed) {
    MakePlayer();  // WalkSpeed 10 per step
    engine::SceneObject* boss_object = scene.CreateObject("Boss");
    // At 10 units per step, whole steps would carry the player past 60.37, so the last one has to
    // be cut to the distance that is left.
    boss_object->transform().SetPosition(glm::vec3(0, 0, 60.37f));
    auto* boss = boss_object->AddComponent<play::QxCharacterBase>();
    boss->EntityType_ = play::TriType::NormalBoss;
    level->m_endTarget = engine::HandleOf(boss);
    Place<play::QxTriggerEnd>(5);
    driver.Run(1);
    StartRun();
    ASSERT_TRUE(RunUntilState(ActStateType::Battle, 5));
    EXPECT_NEAR(PlayerZ(), 60.37f, 0.01f);
    EXPECT_EQ(bus.Count("BATTLE_START"), 1);
    EXPECT_EQ(player->BattleTarget(), boss);
    EXPECT_EQ(boss->BattleTarget(), player) << "both sides start the fight";
}

// Without an end target the trigger's own position is the goal, and the player ends in Win, not
// Battle. The extra second shows that it does not drift on after arriving.
TEST_F(PlayerTrackTest, AnEndWithoutABossStopsThePlayerThere) {
    MakePlayer();
    auto* end = Place<play::QxTriggerEnd>(5);
    driver.Run(1);
    StartRun();
    ASSERT_TRUE(RunUntilState(ActStateType::Win, 5));
    EXPECT_NEAR(PlayerZ(), end->transform().Position().z, 0.01f);
    const float z = PlayerZ();
    RunSeconds(1);
    EXPECT_FLOAT_EQ(PlayerZ(), z);
}

// The items stand 2.5 to either side of the centre line, out of the runner's way, so it takes the
// pull of the burst to collect them. The gem is 2 ahead and the colour item 4 ahead, so the player
// draws level with the gem first.
TEST_F(PlayerTrackTest, ABurstPullsInTheItemsAheadOnceThePlayerPassesThem) {
    MakePlayer();
    driver.Run(1);
    StartRun();
    RunSeconds(0.5);
    const float z = PlayerZ();
    Place<play::QxTriggerGem>(z - 3, 2.5f, glm::vec3(0.5f));  // behind: never pulled in
    auto* gem = Place<play::QxTriggerGem>(z + 2, 2.5f, glm::vec3(0.5f));
    // Taken, the item is destroyed: only its handle may be asked afterwards.
    const auto item =
        engine::HandleOf(Place<play::QxTriggerColorItem>(z + 4, -2.5f, glm::vec3(0.5f)));
    Messenger::Broadcast<QxMacro::START_BURST>(ColorType::Green);
    EXPECT_TRUE(player->m_isUnmatched);
    driver.Run(1);
    EXPECT_FALSE(gem->IsFly()) << "items ahead wait until the player is level with them";
    ASSERT_TRUE(RunUntil([&] { return gem->IsFly(); }, 2));
    for (auto* c : gem->object().GetComponents<engine::Collider>()) {
        EXPECT_FALSE(c->enabled()) << "a flying item takes no contact";
    }
    ASSERT_TRUE(RunUntil([&] { return bus.Count("GAME_GET_GEM") == 1; }, 3));
    ASSERT_TRUE(RunUntil([&] { return bus.Count("CHARACTER_LARGEN") == 1; }, 3));
    // Both outcomes are valid at this moment: the item is destroyed and its handle gives null, or
    // it still exists and is in flight.
    EXPECT_TRUE(item.Get() == nullptr ? scene.FindComponents<play::QxTriggerColorItem>().empty()
                                      : item.Get()->IsFly());
    RunSeconds(1);
    EXPECT_EQ(bus.Count("GAME_GET_GEM"), 1) << "the gem behind stays";
    EXPECT_EQ(bus.Count("ENERGY_CHANGE"), 0) << "no energy for gems outside box levels";
    EXPECT_EQ(player->m_currAmount, 0) << "no growth during a burst";
    Messenger::Broadcast<QxMacro::STOP_BURST>();
    EXPECT_FALSE(player->m_isUnmatched);
}

// In a box level the player becomes unmatched at full scale once the map is finished. The end of a
// burst has to return to that, whereas the case above expects the flag to be cleared.
TEST_F(PlayerTrackTest, AfterABurstABoxLevelIsUnmatchedAgain) {
    SetLevelType(LocalDataProto::LevelType::Box);
    MakePlayer();
    Messenger::Broadcast<QxMacro::GENERATE_MAP_FINISH>();
    EXPECT_TRUE(player->m_isUnmatched);
    EXPECT_FLOAT_EQ(player->CurrentScale(), player->ScaleMax);
    Messenger::Broadcast<QxMacro::START_BURST>(ColorType::Red);
    Messenger::Broadcast<QxMacro::STOP_BURST>();
    EXPECT_TRUE(player->m_isUnmatched);
    EXPECT_TRUE(player->IsStrong());

    driver.Run(1);
    StartRun();
    Place<play::QxTriggerGem>(PlayerZ() + 2, 0, glm::vec3(1));
    ASSERT_TRUE(RunUntil([&] { return bus.Count("GAME_GET_GEM") == 1; }, 3));
    ASSERT_EQ(bus.Count("ENERGY_CHANGE"), 1);
    // `bus.last` keeps the arguments of the latest message of each name, so this reads the first
    // argument of ENERGY_CHANGE: 0.5 for one gem.
    EXPECT_EQ(std::get<double>(bus.last["ENERGY_CHANGE"].at(0)), 0.5);
}

TEST_F(PlayerTrackTest, ItemsInFlightGoWithTheirLevel) {
    MakePlayer();
    driver.Run(1);
    StartRun();
    RunSeconds(0.2);
    engine::SceneObject* level = scene.CreateObject("Level");
    auto* gem = Place<play::QxTriggerGem>(
        PlayerZ() + 1, [](auto&) {}, 2.5f, glm::vec3(0.5f), level);
    auto handle = engine::HandleOf(gem);
    Messenger::Broadcast<QxMacro::START_BURST>(ColorType::Green);
    ASSERT_TRUE(RunUntil([&] { return gem->IsFly(); }, 2));
    // Destroying the parent in mid-flight takes the gem along during the next step. After that
    // `gem` must not be used, so the check asks the handle. The count of 0 a second later shows
    // that the flight did not go on without its item.
    scene.Destroy(level);
    driver.Run(1);
    EXPECT_EQ(handle.Get(), nullptr);
    RunSeconds(1);
    EXPECT_EQ(bus.Count("GAME_GET_GEM"), 0);
}

}  // namespace
}  // namespace play_test
