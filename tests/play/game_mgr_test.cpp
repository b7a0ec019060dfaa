/*
 * Checks how the level manager builds a level from a table row, rebuilds it on a reset, filters
 * the burst's triggers and runs the power bar. A test puts one row into the global tables, builds
 * the scene objects the manager refers to, then calls the manager or broadcasts a message. Results
 * are read from the positions of child objects and from two listeners, one counting finished maps
 * and one collecting the bar's rates. The row and the scene must both be in place before a level
 * is generated. No frame runs, so the bar's timer is stepped by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/events/messenger.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/scene.h"
#include "engine/storage/shared_storage.h"
#include "play/characters/qx_character_base.h"
#include "play/game_entity_type.h"
#include "play/level/game_mgr.h"
#include "tests/play/level_fixture.h"
#include "tests/support/unique_temp_dir.h"

namespace play_test {
namespace {

namespace ldp = LocalDataProto;
using core::Messenger;
using core::QxMacro;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct Road {
    const char* name;
    int32_t len;
};

// The row is always level 1, so LevelGenerate(1) finds it and any other number finds nothing.
std::unique_ptr<ldp::QxLocalLevelInfo> LevelRow(ldp::LevelType type, std::vector<Road> roads) {
    auto row = std::make_unique<ldp::QxLocalLevelInfo>();
    row->set_mLv(1);
    row->set_mLeType(type);
    for (const Road& road : roads) {
        auto data = std::make_unique<ldp::QxLocalLevelInfo::RoadData>();
        data->set_mRoadName(std::string(road.name));
        data->set_mRoadLen(road.len);
        row->mRoadDataList().push_back(std::move(data));
    }
    return row;
}

// A level manager with the objects the first scene gives it, over a table of one level row;
// its start (the configuration load) never runs, as no frame does. The save lives in a folder
// of the test's own.
class GameMgrTest : public ::testing::Test {
  protected:
    GameMgrTest() {
        RegisterGameComponents();
        const std::filesystem::path dir = test_support::UniqueTempDir("qx_game_mgr_");
        std::filesystem::create_directories(dir);
        // The path is set before anything here touches the save, so each test starts from a fresh
        // one.
        engine::app_paths::SetDataPath(dir);
        // Both listeners are in place before Build, so nothing the manager sends from its creation
        // on is missed.
        Messenger::AddListener<QxMacro::GENERATE_MAP_FINISH>(
            engine::Callback<>(this, [this] { ++map_finished; }));
        Messenger::AddListener<QxMacro::BATTLE_POWER_CHANGE>(
            engine::Callback<float>(this, [this](float rate) { power.push_back(rate); }));
    }
    // The listeners hold a pointer to this fixture, so the messenger is cleaned up first. The data
    // managers are then released while the storage is still open and the path still names the
    // test's folder; the path is cleared last.
    ~GameMgrTest() override {
        core::Messenger::Cleanup();
        data::QxLocalGameDataMgr::Release();
        data::QxLocalDataMgr::Release();
        engine::CloseSharedStorage();
        engine::app_paths::SetDataPath({});
    }

    void UseRow(std::unique_ptr<ldp::QxLocalLevelInfo> row) {
        auto info = std::make_shared<ldp::QxLocalGameInfo>();
        info->mLevelInfoList().push_back(std::move(row));
        data::QxLocalGameDataMgr::GetInstance().Init(info);
    }

    void Build() {
        // The batch lasts to the end of Build, so it closes only after the manager's references
        // have been set.
        engine::Scene::WakeBatch batch(scene);
        engine::SceneObject* plat = scene.CreateObject("EndPlat");
        // The platform and the archway get x and y other than 0, so the build test can show that
        // placing them changes z alone.
        plat->transform().SetPosition({1, 2, 0});
        scene.CreateObject("FinishWall", scene.CreateObject("CombatDisplay", plat));
        scene.CreateObject("BirthPoint", plat)->transform().SetLocalPosition({0, 0, 8});
        archway = scene.CreateObject("EndArchway");
        archway->transform().SetPosition({3, 4, 0});
        engine::SceneObject* buildings = scene.CreateObject("BuildingParent");
        // 127 and 128 stand on either side of the limit for an end at 78: 78 + 50 = 128, so 127
        // shows and 128, not being below it, is hidden.
        for (float z : {0.0f, 100.0f, 127.0f, 128.0f, 200.0f}) {
            scene.CreateObject("Building", buildings)->transform().SetPosition({10, 0, z});
        }
        boss_area = scene.CreateObject("BossArea");
        normal_area = scene.CreateObject("NormalArea");
        engine::SceneObject* holder = scene.CreateObject("GameMgr");
        mgr = holder->AddComponent<play::GameMgr>();
        mgr->EndPlat.Set(plat);
        mgr->EndArchway.Set(archway);
        mgr->BuildingParent.Set(buildings);
        mgr->FloorGroupParent.Set(scene.CreateObject("FloorGroupParent"));
        mgr->FloorPrefab = "Track/FloorTile";
        mgr->BossArea.Set(boss_area);
        mgr->NormalArea.Set(normal_area);
        mgr->FollowGo.Set(scene.CreateObject("FollowGo"));
        mgr->FinishEff.Set(scene.CreateObject("FinishEff"));
    }

    // Pieces marked for destruction are left out. With no frame running, a rebuild could otherwise
    // list the old level's pieces beside the new ones.
    std::vector<float> PieceZ() const {
        std::vector<float> z;
        for (engine::SceneObject* piece : mgr->MapRoot()->children()) {
            if (!piece->IsDestroying()) {
                z.push_back(piece->transform().Position().z);
            }
        }
        return z;
    }
    std::vector<float> TileZ() const {
        std::vector<float> z;
        for (engine::SceneObject* tile : mgr->FloorGroupParent->children()) {
            if (!tile->IsDestroying()) {
                z.push_back(tile->transform().Position().z);
            }
        }
        return z;
    }
    std::vector<bool> BuildingsShown() const {
        std::vector<bool> shown;
        for (engine::SceneObject* b : mgr->BuildingParent->children()) {
            shown.push_back(b->active_self());
        }
        return shown;
    }

    engine::Scene scene;
    play::GameMgr* mgr = nullptr;
    engine::SceneObject* archway = nullptr;
    engine::SceneObject* boss_area = nullptr;
    engine::SceneObject* normal_area = nullptr;
    int map_finished = 0;
    std::vector<float> power;
};

struct BuildCase {
    const char* name;
    ldp::LevelType type;
    std::vector<Road> roads;
    // Where each piece starts, which is the sum of the lengths before it. Lengths of 24, 24 and 30
    // give 0, 24 and 48, with end_z at 78.
    std::vector<float> piece_z;
    float end_z;
    // In the cases below this is end_z + 17, or end_z + 27 for the Boss kind: 78 gives 95 or 105.
    float archway_z;
    const char* boss;  // nullptr: none
    float boss_scale;
    bool big_boss_scenery;  // which scenery shows (for a kind with a boss)
};

class LevelBuildTest : public GameMgrTest, public ::testing::WithParamInterface<BuildCase> {};

// Pieces follow one another at their rows' lengths (a missing piece adds nothing); the end
// platform stands at the sum, the archway behind it by the kind's extra; sum / 24 + 2 floor
// tiles; buildings below sum + 50 show; the boss of the kind stands at the birth point.
TEST_P(LevelBuildTest, PlacesTheLevelOfTheRow) {
    const BuildCase& c = GetParam();
    UseRow(LevelRow(c.type, c.roads));
    Build();
    // Kept because a kind without a boss must leave the scenery as it was, whichever way that is.
    const bool big_boss_area_before = boss_area->active_self();

    mgr->LevelGenerate(1);

    EXPECT_THAT(PieceZ(), ElementsAreArray(c.piece_z));
    engine::SceneObject* plat = mgr->EndPlat.Get();
    EXPECT_EQ(plat->transform().Position(), glm::vec3(1, 2, c.end_z));
    EXPECT_EQ(archway->transform().Position(), glm::vec3(3, 4, c.archway_z));
    std::vector<float> tiles;
    // The division drops the remainder: an end at 78 gives 3 + 2 = 5 tiles, from 0 to 96, and an
    // end at 20 gives 0 + 2 = 2.
    for (int i = 0; i < static_cast<int>(c.end_z) / 24 + 2; ++i) {
        tiles.push_back(static_cast<float>(i * 24));
    }
    EXPECT_THAT(TileZ(), ElementsAreArray(tiles));
    std::vector<bool> shown;
    for (float z : {0.0f, 100.0f, 127.0f, 128.0f, 200.0f}) {
        shown.push_back(z < c.end_z + 50);
    }
    EXPECT_EQ(BuildingsShown(), shown);
    play::QxCharacterBase* boss = mgr->EndTarget();
    if (c.boss == nullptr) {
        EXPECT_EQ(boss, nullptr);
        EXPECT_EQ(boss_area->active_self(), big_boss_area_before);
    } else {
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->object().name(), c.boss);
        // The boss is a root object, not a child of the platform, although its place comes from
        // the platform's birth point: an end at 78 plus the local 8 puts it at 86.
        EXPECT_EQ(boss->object().parent(), nullptr);
        EXPECT_EQ(boss->transform().local_scale(), glm::vec3(c.boss_scale));
        EXPECT_EQ(boss->transform().Position(), glm::vec3(1, 2, c.end_z + 8));
        EXPECT_EQ(boss_area->active_self(), c.big_boss_scenery);
        EXPECT_EQ(normal_area->active_self(), !c.big_boss_scenery);
    }
    EXPECT_EQ(map_finished, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LevelBuildTest,
    ::testing::Values(
        BuildCase{"Normal",
                  ldp::LevelType::Normal,
                  {{"Road/Start01", 24}, {"Road/Straight01", 24}, {"Road/BossArena01", 30}},
                  {0, 24, 48},
                  78,
                  95,
                  "CharacterBoss",
                  3.0f,
                  false},
        BuildCase{"Box",
                  ldp::LevelType::Box,
                  {{"Road/Start01", 24}, {"Road/Straight01", 24}, {"Road/BoxArena01", 30}},
                  {0, 24, 48},
                  78,
                  95,
                  "CharacterBox",
                  1.5f,
                  false},
        BuildCase{"BigBoss",
                  ldp::LevelType::Boss,
                  {{"Road/Start01", 24}, {"Road/Straight01", 24}, {"Road/BigBossArena01", 30}},
                  {0, 24, 48},
                  78,
                  105,
                  "CharacterBigBoss",
                  3.5f,
                  true},
        BuildCase{
            "Empty", ldp::LevelType::Empty, {{"Road/Start01", 20}}, {0}, 20, 37, nullptr, 0, false},
        BuildCase{"MissingPiece",
                  ldp::LevelType::Normal,
                  {{"Road/Start01", 20}, {"Road/NoSuchPiece", 50}, {"Road/Gem01", 20}},
                  {0, 20},
                  40,
                  57,
                  "CharacterBoss",
                  3.0f,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameMgrTest, NoRowBuildsNothingAndSendsNothing) {
    UseRow(LevelRow(ldp::LevelType::Normal, {{"Road/Start01", 20}}));
    Build();
    // The table does hold a row, but for level 1, so it is the number 0 that finds nothing.
    mgr->LevelGenerate(0);
    EXPECT_TRUE(PieceZ().empty());
    EXPECT_TRUE(TileZ().empty());
    EXPECT_EQ(mgr->EndTarget(), nullptr);
    EXPECT_EQ(map_finished, 0);
}

// The reset takes the level down (the boss at once) and builds the saved level anew.
TEST_F(GameMgrTest, ResetRebuildsTheLevelInPlaceOfTheOld) {
    UseRow(LevelRow(ldp::LevelType::Normal, {{"Road/Start01", 20}, {"Road/Gem01", 20}}));
    Build();
    mgr->LevelGenerate(1);
    play::QxCharacterBase* first_boss = mgr->EndTarget();
    ASSERT_NE(first_boss, nullptr);
    // A handle is taken because the reset destroys the boss, after which the raw pointer may no
    // longer be used.
    const engine::Handle<play::QxCharacterBase> old = engine::HandleOf(first_boss);

    Messenger::Broadcast<QxMacro::GAME_RESET>();

    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_NE(mgr->EndTarget(), nullptr);
    EXPECT_THAT(PieceZ(), ElementsAre(0, 20));
    EXPECT_EQ(TileZ().size(), 40u / 24 + 2);
    // One message came from LevelGenerate and one from the reset.
    EXPECT_EQ(map_finished, 2);
    EXPECT_FALSE(mgr->FinishEff->active_self());
    // The pieces end at 40 and the birth point lies 8 further on, which gives 48.
    EXPECT_EQ(mgr->FollowGo->transform().Position().z, 48);
}

// A gem on the track, as far as the burst's list is concerned.
struct TestGem : engine::Component, play::GameEntityType {
    play::TriType EntityType() const override { return play::TriType::Gem; }
};

// Collected gems destroy their objects; the burst takes only those still there, in order.
TEST_F(GameMgrTest, TheBurstTakesOnlyTheTriggersStillThere) {
    UseRow(LevelRow(ldp::LevelType::Normal, {{"Road/Start01", 20}}));
    Build();
    std::vector<TestGem*> gems;
    for (const char* name : {"Gem1", "Gem2", "Gem3"}) {
        gems.push_back(scene.CreateObject(name)->AddComponent<TestGem>());
        mgr->m_triggerList.push_back(engine::HandleOf<engine::Component>(gems.back()));
    }
    // The middle gem goes, so the result shows both the gap closing and the order being kept.
    scene.Destroy(&gems[1]->object());
    const std::vector<engine::Component*> burst = mgr->GetBurstTrigger();
    ASSERT_EQ(burst.size(), 2u);
    EXPECT_EQ(burst[0], gems[0]);
    EXPECT_EQ(burst[1], gems[2]);
}

class PowerBarTest : public GameMgrTest {
  protected:
    // The bar's settings are written by hand because the configuration load does not run. They
    // come after Build, which creates the manager.
    void SetUp() override {
        UseRow(LevelRow(ldp::LevelType::Normal, {{"Road/Start01", 20}}));
        Build();
        mgr->m_maxPower = 10;
        mgr->m_addPower = 1.5f;
        mgr->m_decreasesPower = 3;
        mgr->m_decreasesSceondPower = 2;
    }
    // Runs the manager's fixed-step chain for `seconds` in steps of 0.02 s, as the engine's
    // fixed step would (a timer started now first counts from the next step).
    void Tick(float seconds) {
        // Rounding matters: 0.52 / 0.02 should be 26, but a float quotient a hair below it would
        // be cut to 25 steps by a plain cast.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) {
            mgr->m_fixedCallback.Run(0.02f);
        }
    }
};

TEST_F(PowerBarTest, AttacksAndHitsMoveTheBarWithinItsLength) {
    // 9.5 + 1.5 would be 11, so the bar stops at its length of 10 and the rate sent is 1. Below, a
    // hit takes 3 from 1 and the bar stops at 0.
    mgr->m_currPower = 9.5f;
    Messenger::Broadcast<QxMacro::PLAYER_ATTACK>();
    EXPECT_EQ(mgr->m_currPower, 10);
    mgr->m_currPower = 1;
    Messenger::Broadcast<QxMacro::PLAYER_BLOODLOSS>();
    EXPECT_EQ(mgr->m_currPower, 0);
    EXPECT_THAT(power, ElementsAre(1.0f, 0.0f));
}

// A second fight's start re-arms the one decay timer; the decay floors at 0; the boss's last
// straw and a reset stop it.
TEST_F(PowerBarTest, OneDecayTimerThatStopsOnTheLastStrawAndOnReset) {
    Messenger::Broadcast<QxMacro::BATTLE_START>();
    // Gives the second start something to clear, since a new fight has to begin with an empty bar.
    mgr->m_currPower = 3;
    Messenger::Broadcast<QxMacro::BATTLE_START>();
    EXPECT_EQ(mgr->m_currPower, 0);
    mgr->m_currPower = 3;
    // 26 steps are enough for one decay and too few for two. The bar drops by 2 from 3 to 1, a
    // rate of 0.1; a second timer would have added another entry. The next run would take it to
    // -1, so it stops at 0.
    Tick(0.52f);
    EXPECT_THAT(power, ElementsAre(0.1f));
    Tick(0.52f);
    EXPECT_THAT(power, ElementsAre(0.1f, 0.0f));
    EXPECT_EQ(mgr->m_currPower, 0);

    Messenger::Broadcast<QxMacro::BOSS_LAST_STRAW>(nullptr);
    EXPECT_FALSE(mgr->PowerDecaying());
    // Long enough for the decay to have fired again, so an unchanged count shows that the timer
    // has really stopped.
    Tick(1.0f);
    EXPECT_EQ(power.size(), 2u);

    Messenger::Broadcast<QxMacro::BATTLE_START>();
    // Makes sure the decay runs again, or the check after the reset would prove nothing.
    EXPECT_TRUE(mgr->PowerDecaying());
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_FALSE(mgr->PowerDecaying());
    Tick(1.0f);
    EXPECT_EQ(power.size(), 2u);
}

TEST_F(PowerBarTest, ABarOfLengthZeroReadsEmpty) {
    // With no length the rate would be a division by zero, so the manager has to answer 0 instead.
    // The rate sent to listeners must be a plain 0 too, not NaN.
    mgr->m_maxPower = 0;
    Messenger::Broadcast<QxMacro::PLAYER_ATTACK>();
    EXPECT_EQ(mgr->PowerRate(), 0);
    ASSERT_EQ(power.size(), 1u);
    EXPECT_FALSE(std::isnan(power[0]));
    EXPECT_EQ(power[0], 0);
}

TEST_F(PowerBarTest, PowerMaxFillsTheBarAndStopsTheDecay) {
    Messenger::Broadcast<QxMacro::BATTLE_START>();
    mgr->PowerMax();
    EXPECT_EQ(mgr->m_currPower, 10);
    EXPECT_EQ(mgr->PowerRate(), 1);
    EXPECT_FALSE(mgr->PowerDecaying());
    // Filling the bar this way sends no BATTLE_POWER_CHANGE, so a caller that needs the new rate
    // has to read PowerRate().
    EXPECT_TRUE(power.empty());
}

}  // namespace
}  // namespace play_test
