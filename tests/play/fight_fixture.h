#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/events/messenger.h"
#include "core/utils/qx_utils.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "engine/storage/storage_db.h"
#include "play/battle/fight_host.h"
#include "play/characters/qx_characrer_boss.h"
#include "play/characters/qx_character_player_battle.h"
#include "play/finish/finish_segment_controller.h"
#include "play/timeline/qx_character_entity.h"
#include "tests/play/level_fixture.h"
#include "tests/support/unique_temp_dir.h"

namespace play_test {

// Stands in for the level manager around a fight: the power bar's numbers, the finish road it
// owns and updates every frame, and what the fight asked of it.
class TestLevel : public engine::Component, public play::FightHost {
  public:
    float power = 0.0f;
    float max_power = 100.0f;
    int decay_stops = 0;
    int power_max = 0;
    int finished_levels = 0;
    std::vector<float> settlements;  // delays asked for
    engine::SceneObject* finish_eff = nullptr;
    // Owned here and empty until the fixture fills it after the component has been added, hence
    // the null checks in the methods below.
    std::unique_ptr<play::FinishSegmentController> road;

    LocalDataProto::LevelType GetLevelType() const override {
        return LocalDataProto::LevelType::Empty;
    }
    std::vector<play::QxTriggerBase*> BurstTriggers() const override { return {}; }
    play::QxCharacterBase* EndTarget() const override { return nullptr; }
    float CurrPower() const override { return power; }
    float MaxPower() const override { return max_power; }
    void StopPowerDecay() override { ++decay_stops; }
    void PowerMax() override {
        ++power_max;
        // Fills the bar at once: with the defaults CurrPower goes from 0 to 100.
        power = max_power;
    }
    void SettlementProcess(float delay) override { settlements.push_back(delay); }
    engine::SceneObject* FinishFollow() override {
        return road != nullptr ? road->m_followGo.Get() : nullptr;
    }
    float FinishRate() const override { return road != nullptr ? road->GetEndRate() : 0.0f; }
    engine::SceneObject* FinishEffect() override { return finish_eff; }
    void FinishLevel() override { ++finished_levels; }

  private:
    void Awake() override { Install(this); }
    void Update() override {
        if (road) {
            road->Update();
        }
    }
    void OnDestroy() override {
        // Leaves the host role first, so that the road is not freed while it can still be reached
        // through FinishFollow or FinishRate.
        UninstallIf(this);
        road.reset();
    }
};

// What the bus says about the fight and the flight.
struct FightEar {
    // Holds the named messages in the order they arrive; hit point values go only to the two lists
    // below, so Count finds no entry for BOSS_HP or HERO_HP.
    std::vector<std::string> events;
    std::vector<float> boss_hp;
    std::vector<float> hero_hp;
    void Note(const char* what) { events.emplace_back(what); }
    void OnLastStraw(play::QxCharacterBase*) { Note("BOSS_LAST_STRAW"); }
    void OnFlyStart(play::QxCharacrerBoss*) { Note("FLY_START"); }
    void OnFlyEnd() { Note("FLY_END"); }
    void OnFinish() { Note("GAME_FINISH"); }
    void OnBattleStart() { Note("BATTLE_START"); }
    void OnAttack() { Note("PLAYER_ATTACK"); }
    void OnBossHp(float v) { boss_hp.push_back(v); }
    void OnHeroHp(float v) { hero_hp.push_back(v); }
    FightEar() {
        using core::Messenger;
        using core::QxMacro;
        Messenger::AddListener<QxMacro::BOSS_LAST_STRAW>(this, &FightEar::OnLastStraw);
        Messenger::AddListener<QxMacro::FLY_START>(this, &FightEar::OnFlyStart);
        Messenger::AddListener<QxMacro::FLY_END>(this, &FightEar::OnFlyEnd);
        Messenger::AddListener<QxMacro::GAME_FINISH>(this, &FightEar::OnFinish);
        Messenger::AddListener<QxMacro::BATTLE_START>(this, &FightEar::OnBattleStart);
        Messenger::AddListener<QxMacro::PLAYER_ATTACK>(this, &FightEar::OnAttack);
        Messenger::AddListener<QxMacro::BOSS_HP>(this, &FightEar::OnBossHp);
        Messenger::AddListener<QxMacro::HERO_HP>(this, &FightEar::OnHeroHp);
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const std::string& e : events) {
            n += e == what ? 1 : 0;
        }
        return n;
    }
};

// A normal-boss fight on the shipped content: the player wearing the normal weapon model with
// the shipped fighting numbers, the shipped boss at the birth point (turned to face the player
// and scaled as the level manager places it), the end platform's combat root with its wall,
// the camera follow point, and the test level with its finish road. A fresh save in a
// temporary folder.
class FightFixture : public LevelFixture {
  protected:
    // Along z the player starts at 97, the boss at 100 and the combat root at 102.
    static constexpr float kBirthZ = 100.0f;
    static constexpr float kRootZ = 102.0f;

    FightFixture() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string error;
        store = engine::StorageDb::Open(folder / "save.db", &error);
        EXPECT_NE(store, nullptr) << error;
        // The new store is set before the old manager instance is released and a new one fetched,
        // so that the instance used from here on comes up on this store and not on data from an
        // earlier test.
        data::QxLocalDataMgr::UseStore(store.get());
        data::QxLocalDataMgr::Release();
        data::QxLocalDataMgr::GetInstance();
        // Static values outlive a test, so they are put back to zero here.
        data::QxGameConst::CompleteLevelPercent = 0.0f;
        data::QxGameConst::CurrRate = 0.0f;

        engine::SceneObject* plat = scene.CreateObject("EndPlat");
        root = scene.CreateObject("CombatDisplay", plat);
        root->transform().SetPosition({0, 0, kRootZ});
        scene.CreateObject("FinishWall", root);
        follow = scene.CreateObject("FollowGo");
        // Added before the fighters, since its Awake installs it as the host that the fight asks.
        level = scene.CreateObject("GameMgr")->AddComponent<TestLevel>();
        level->road = std::make_unique<play::FinishSegmentController>(root, follow);
        level->finish_eff = scene.CreateObject("FinishEff");
        level->finish_eff->SetActive(false);

        engine::SceneObject* player_object = scene.CreateObject("Player");
        engine::SceneObject* model = Instantiate("Facade/Weapons/Normal/2001", player_object);
        player = player_object->AddComponent<play::QxCharacterPlayerBattle>();
        // As the player's look does when it builds the model.
        player->m_characterAnimator->Init(model);
        player->m_characterEntity =
            engine::HandleOf(model->GetComponent<play::QxCharacterEntity>());
        player->HurtEff.Set(model->FindChild("Zr_Eff_Act"));
        player->m_attackInfo = data::QxLocalGameDataMgr::GetInstance().GetAttackInfoList(
            player->m_characterAnimator->Modle()->name());
        // Both the initial and the current numbers are set, because no GAME_RESET is sent here to
        // restore one from the other.
        player->m_initHp = player->m_currHp = Config("PlayerHp");
        player->m_initDamage = player->m_damage = Config("PlayerAct");
        player->m_intervalAttack = static_cast<float>(core::QxUtils::ParseFloat(
            data::QxLocalGameDataMgr::GetInstance().GetConfig("npcAttackInterval")));
        player->transform().SetPosition({0, 0, kBirthZ - 3});

        engine::SceneObject* boss_object = Instantiate("Character/CharacterBoss");
        boss_object->transform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
        boss_object->transform().SetLocalScale(glm::vec3(3.0f));
        boss_object->transform().SetPosition({0, 0, kBirthZ});
        boss = boss_object->GetComponent<play::QxCharacrerBoss>();
        driver.Step();  // the boss starts
    }
    ~FightFixture() override {
        // The level goes first, while the scene objects its road was built on still exist. The
        // manager is released before its store is taken away and closed, and the folder is deleted
        // last because the database file lies in it.
        scene.DestroyImmediate(&level->object());
        data::QxLocalDataMgr::Release();
        data::QxLocalDataMgr::UseStore(nullptr);
        store.reset();
        std::filesystem::remove_all(folder);
    }

    static int32_t Config(const char* key) {
        return core::QxUtils::ParseInt(data::QxLocalGameDataMgr::GetInstance().GetConfig(key));
    }

    // Runs frames until `done` holds or `limit` seconds have passed; true when it holds.
    template <class Done>
    bool RunUntil(Done done, double limit = 60) {
        // The condition is tested before the clock and before each step: if it already holds no
        // frame runs, and if it comes true on the last frame before the limit the result is still
        // true.
        for (const double end = Now() + limit; !done(); driver.Step()) {
            if (Now() >= end) {
                return false;
            }
        }
        return true;
    }
    // Taps the overlay (CLIK_BATTLE) before every frame until `done` holds.
    template <class Done>
    bool TapUntil(Done done, double limit = 60) {
        return RunUntil(
            [&] {
                // Tapping inside the condition puts a tap before the first check and one after
                // every step. Even a condition that already holds costs one tap, and done sees
                // what a tap changes at once without a frame in between.
                core::Messenger::Broadcast<core::QxMacro::CLIK_BATTLE>();
                return done();
            },
            limit);
    }

    std::filesystem::path folder = test_support::UniqueTempDir("qx_fight_test_");
    std::unique_ptr<engine::StorageDb> store;
    // Built before the constructor body runs, so it also hears what is sent while the fighters are
    // created and started.
    FightEar ear;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* follow = nullptr;
    TestLevel* level = nullptr;
    play::QxCharacterPlayerBattle* player = nullptr;
    play::QxCharacrerBoss* boss = nullptr;
};

}  // namespace play_test
