#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/events/messenger.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/storage/shared_storage.h"
#include "engine/timeline/timeline_director.h"
#include "play/characters/qx_player_facade.h"
#include "play/level/game_mgr.h"
#include "tests/play/level_fixture.h"
#include "tests/support/unique_temp_dir.h"

namespace play_test {
namespace {

namespace ldp = LocalDataProto;
using core::Messenger;
using core::QxMacro;

// The player's look over the shipped models, skins and caps: a fresh save (skin 1001, weapon
// 2001, cap 3001), a level manager holding the level row, the player woken; no frame runs.
class PlayerFacadeTest : public ::testing::Test {
  protected:
    PlayerFacadeTest() {
        RegisterGameComponents();
        const std::filesystem::path dir = test_support::UniqueTempDir("qx_player_facade_");
        std::filesystem::create_directories(dir);
        engine::app_paths::SetDataPath(dir);
        data::QxLocalGameDataMgr::GetInstance().Init(ShippedConfiguration());
        data::QxLocalDataMgr::GetInstance();
        engine::Scene::WakeBatch batch(scene);
        mgr = scene.CreateObject("GameMgr")->AddComponent<play::GameMgr>();
        player = scene.CreateObject("Player")->AddComponent<play::QxPlayerFacade>();
    }
    ~PlayerFacadeTest() override {
        Messenger::Cleanup();
        data::QxLocalGameDataMgr::Release();
        data::QxLocalDataMgr::Release();
        engine::CloseSharedStorage();
        engine::app_paths::SetDataPath({});
    }
    void LevelOfKind(ldp::LevelType type) {
        auto row = std::make_shared<ldp::QxLocalLevelInfo>();
        row->set_mLeType(type);
        mgr->m_currLvInfo = row;
    }
    std::string Timeline() const {
        engine::SceneObject* model = player->Model();
        if (model == nullptr) {
            return "";
        }
        auto* director = model->GetComponent<engine::TimelineDirector>();
        return director != nullptr ? director->timeline_path : "";
    }
    engine::Material& Skin() { return player->m_chracterRenderer.Get()->material(); }

    engine::Scene scene;
    play::GameMgr* mgr = nullptr;
    play::QxPlayerFacade* player = nullptr;
};

struct KindCase {
    ldp::LevelType type;
    const char* timeline;
};

// One weapon id, one model per level kind; every map rebuilds it for the new kind.
TEST_F(PlayerFacadeTest, TheSameWeaponLoadsTheModelOfTheLevelsKind) {
    for (const KindCase& c : {KindCase{ldp::LevelType::Normal, "Data/Timelines/NormalFatality"},
                              KindCase{ldp::LevelType::Boss, "Data/Timelines/BigBossFatality"},
                              KindCase{ldp::LevelType::Box, "Data/Timelines/BoxFatality"},
                              KindCase{ldp::LevelType::Empty, "Data/Timelines/NormalFatality"}}) {
        LevelOfKind(c.type);
        if (!player->FacadeInitialized()) {
            Messenger::Broadcast<QxMacro::INITIALIZE_FINISH>();
        } else {
            Messenger::Broadcast<QxMacro::GENERATE_MAP_FINISH>();
        }
        EXPECT_EQ(player->m_weaponName, "2001");
        EXPECT_EQ(player->m_currentLvType, c.type);
        EXPECT_EQ(Timeline(), c.timeline);
        EXPECT_EQ(player->object().children().size(), 1u);  // the old model is gone
    }
}

// Before the configuration is read a map builds no model.
TEST_F(PlayerFacadeTest, NoModelBeforeTheConfigurationIsRead) {
    Messenger::Broadcast<QxMacro::GENERATE_MAP_FINISH>();
    EXPECT_EQ(player->Model(), nullptr);
}

// A weapon equipped in the shop rebuilds at once, in Idle, with its attack timing; a weapon
// without a model keeps the old one but remembers the id.
TEST_F(PlayerFacadeTest, AWeaponChangeRebuildsAtOnceAndAMissingModelKeepsTheOld) {
    Messenger::Broadcast<QxMacro::INITIALIZE_FINISH>();
    const engine::Handle<engine::SceneObject> first = player->Model()->handle();
    player->SwitchState(play::ActStateType::Dead);

    Messenger::Broadcast<QxMacro::FACADE_CHANGE>(ldp::ItemType::Weapon, int32_t{2003});
    EXPECT_EQ(first.Get(), nullptr);
    ASSERT_NE(player->Model(), nullptr);
    EXPECT_EQ(player->CurrentStateType(), play::ActStateType::Idle);
    ASSERT_NE(player->m_attackInfo, nullptr);
    EXPECT_EQ(player->m_attackInfo->mModelName(), "PlayerModel");
    EXPECT_EQ(player->HurtEff.Get(), player->Model()->FindChild("Zr_Eff_Act"));
    EXPECT_FALSE(player->HurtEff->active_self());

    const engine::Handle<engine::SceneObject> second = player->Model()->handle();
    Messenger::Broadcast<QxMacro::FACADE_CHANGE>(ldp::ItemType::Weapon, int32_t{2999});
    EXPECT_EQ(player->Model(), second.Get());
    EXPECT_EQ(player->m_weaponName, "2999");
}

// The colour always changes; the look only where the skin has a texture for it; a new skin
// takes the current colour.
TEST_F(PlayerFacadeTest, SkinTexturesFollowTheColourWhereTheyExist) {
    Messenger::Broadcast<QxMacro::INITIALIZE_FINISH>();
    EXPECT_EQ(Skin().main_texture(), "Facade/Skins/1001_0");

    player->ChangeSkinColor(play::ColorType::Red);
    EXPECT_EQ(Skin().main_texture(), "Facade/Skins/1001_2");
    EXPECT_EQ(Skin().GetColor("_RimColor"), glm::vec4(1, 0.45f, 0, 1));

    Messenger::Broadcast<QxMacro::FACADE_CHANGE>(ldp::ItemType::Skin, int32_t{1999});
    player->ChangeSkinColor(play::ColorType::Yellow);
    EXPECT_EQ(player->ColorType_, play::ColorType::Yellow);
    EXPECT_EQ(Skin().main_texture(), "Facade/Skins/1001_2");

    Messenger::Broadcast<QxMacro::FACADE_CHANGE>(ldp::ItemType::Skin, int32_t{1002});
    EXPECT_EQ(Skin().main_texture(), "Facade/Skins/1002_1");
    EXPECT_EQ(Skin().GetColor("_RimColor"), glm::vec4(0.5f, 0.5f, 0, 1));
}

// The cap's own anchor sits on the model's anchor; a cap that does not exist leaves none.
TEST_F(PlayerFacadeTest, TheCapSitsOnTheAnchorAndAMissingCapRemovesIt) {
    Messenger::Broadcast<QxMacro::INITIALIZE_FINISH>();
    engine::SceneObject* anchor = player->m_guaDian.Get();
    ASSERT_NE(anchor, nullptr);
    engine::SceneObject* cap = player->m_capGo.Get();
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->parent()->parent(), anchor);
    engine::SceneObject* own = cap->FindChild("Guadian");
    ASSERT_NE(own, nullptr);
    const glm::vec3 gap = own->transform().Position() - anchor->transform().Position();
    EXPECT_LT(glm::length(gap), 1e-5f);

    Messenger::Broadcast<QxMacro::FACADE_CHANGE>(ldp::ItemType::Cap, int32_t{3002});
    ASSERT_NE(player->m_capGo.Get(), nullptr);
    EXPECT_EQ(player->m_capName, "3002");
    EXPECT_EQ(anchor->children().size(), 1u);

    Messenger::Broadcast<QxMacro::FACADE_CHANGE>(ldp::ItemType::Cap, int32_t{3999});
    EXPECT_EQ(player->m_capGo.Get(), nullptr);
    EXPECT_EQ(player->m_capName, "3999");
}

}  // namespace
}  // namespace play_test
