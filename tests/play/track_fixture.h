#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "core/timers/qx_fixed_step_mgr.h"
#include "core/timers/timer_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
#include "engine/ui/ui_camera.h"
#include "play/characters/qx_character_player.h"
#include "play/level/game_mgr.h"
#include "play/triggers/qx_trigger_base.h"
#include "tests/play/level_fixture.h"
#include "tests/support/unique_temp_dir.h"

namespace play_test {

// Every bus broadcast by event name, with its arguments, while it is set.
class BusLog : public core::BroadcastObserver {
  public:
    BusLog() { previous_ = core::Messenger::SetObserver(this); }
    ~BusLog() override { core::Messenger::SetObserver(previous_); }
    void OnBroadcast(core::QxMacro event, const std::vector<core::BusArg>& args) override {
        const std::string name(core::QxMacroName(event));
        count[name] += 1;
        last[name] = args;
        order.push_back(name);
    }
    int Count(const std::string& name) const {
        auto it = count.find(name);
        return it != count.end() ? it->second : 0;
    }
    std::map<std::string, int> count;
    std::map<std::string, std::vector<core::BusArg>> last;
    std::vector<std::string> order;

  private:
    core::BroadcastObserver* previous_ = nullptr;
};

// A straight track on the virtual clock: a ground slab on layer 11 along +z, two side walls on
// layer 12 whose inner faces stand at x = -3 and x = +3, a UI camera whose pointer steers, a
// fresh save in a per-test folder and the player (a capsule of radius 0.5 on a rigid body
// without gravity) at the origin. Triggers are boxes placed along the track.
class TrackFixture : public LevelFixture {
  protected:
    static constexpr float kWallInner = 3;
    static constexpr float kRadius = 0.5f;

    TrackFixture() {
        folder_ = test_support::UniqueTempDir("qx_track_test_");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::app_paths::SetDataPath(folder_);
        std::string error;
        store_ = engine::StorageDb::Open(folder_ / "save.db", &error);
        EXPECT_NE(store_, nullptr) << error;
        data::QxLocalDataMgr::UseStore(store_.get());
        saved_wall_hp_ = data::QxGameConst::WallHp;

        // A level manager that answers for the level (its type, boss and burst items) but does
        // not build one: it stays disabled, and the timers go back to a ticking chain.
        {
            engine::Scene::WakeBatch batch(scene);
            level = scene.CreateObject("GameMgr")->AddComponent<play::GameMgr>();
            level->SetEnabled(false);
        }
        scene.CreateObject("Ticker")->AddComponent<core::QxFixedStepMgr>();
        SetLevelType(LocalDataProto::LevelType::Normal);
        ui = scene.CreateObject("UiCamera")->AddComponent<engine::ui::UiCamera>();
        Slab("Ground", glm::vec3(0, -0.5f, 200), glm::vec3(20, 1, 420), 11);
        Slab("LeftWall", glm::vec3(-kWallInner - 0.5f, 1, 200), glm::vec3(1, 4, 420), 12);
        Slab("RightWall", glm::vec3(kWallInner + 0.5f, 1, 200), glm::vec3(1, 4, 420), 12);
    }
    ~TrackFixture() override {
        data::QxGameConst::WallHp = saved_wall_hp_;
        data::QxLocalDataMgr::Release();
        data::QxLocalDataMgr::UseStore(nullptr);
        store_.reset();
        engine::CloseSharedStorage();
        engine::app_paths::SetDataPath({});
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    engine::SceneObject* Slab(const std::string& name, glm::vec3 at, glm::vec3 size, int layer) {
        engine::SceneObject* o = scene.CreateObject(name);
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->size = size;
        return o;
    }

    // The player, woken with `setup` applied to its fields first.
    template <class Setup>
    play::QxCharacterPlayer* MakePlayer(Setup setup) {
        engine::Scene::WakeBatch batch(scene);
        engine::SceneObject* o = scene.CreateObject("Player");
        auto* body = o->AddComponent<engine::RigidBody>();
        body->use_gravity = false;
        auto* capsule = o->AddComponent<engine::CapsuleCollider>();
        capsule->radius = kRadius;
        capsule->center = glm::vec3(0, 1, 0);
        player = o->AddComponent<play::QxCharacterPlayer>();
        player->CharacterCollider.Set(capsule);
        player->MoveSpeed = 0.2f;
        setup(*player);
        return player;
    }
    play::QxCharacterPlayer* MakePlayer() {
        return MakePlayer([](play::QxCharacterPlayer&) {});
    }

    // A trigger box of component T at `z` (x = `x`), woken with `setup` applied first.
    template <class T, class Setup>
    T* Place(float z, Setup setup, float x = 0, glm::vec3 size = glm::vec3(6, 2, 0.5f),
             engine::SceneObject* parent = nullptr) {
        engine::Scene::WakeBatch batch(scene);
        engine::SceneObject* o = scene.CreateObject("Trigger", parent);
        o->transform().SetPosition(glm::vec3(x, 1, z));
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->is_trigger = true;
        box->size = size;
        T* trigger = o->AddComponent<T>();
        setup(*trigger);
        const play::TriType kind = trigger->EntityType();
        if (kind == play::TriType::Gem || kind == play::TriType::ColorItem ||
            kind == play::TriType::Key) {
            level->m_triggerList.push_back(trigger->handle());
        }
        return trigger;
    }
    template <class T>
    T* Place(float z, float x = 0, glm::vec3 size = glm::vec3(6, 2, 0.5f)) {
        return Place<T>(
            z, [](T&) {}, x, size);
    }

    void SetLevelType(LocalDataProto::LevelType type) {
        auto row = std::make_shared<LocalDataProto::QxLocalLevelInfo>();
        row->set_mLeType(type);
        level->m_currLvInfo = row;
    }

    // Removes the player and every track object (with the root it hangs under), and lifts the
    // finger, so that a loop of cases starts afresh.
    void TearDownPlayer() {
        ui->pointer().Release();
        driver.Run(1);
        std::vector<engine::Handle<engine::SceneObject>> roots;
        for (play::QxTriggerBase* trigger : scene.FindComponents<play::QxTriggerBase>()) {
            engine::SceneObject* root = &trigger->object();
            while (root->parent() != nullptr) {
                root = root->parent();
            }
            roots.push_back(root->handle());
        }
        for (const auto& root : roots) {
            if (engine::SceneObject* alive = root.Get()) {
                scene.DestroyImmediate(alive);
            }
        }
        if (player != nullptr) {
            scene.DestroyImmediate(&player->object());
            player = nullptr;
        }
    }

    // Starts the run as the main screen's touch area does: the finger goes down at the
    // screen's centre and a drag is broadcast.
    void StartRun() {
        ui->pointer().Press(Centre());
        driver.Run(1);
        core::Messenger::Broadcast<core::QxMacro::DRAG_MOVE>(glm::vec2(0, 0));
    }
    glm::vec2 Centre() const { return {ui->screen_width / 2, ui->screen_height / 2}; }

    // Runs frames until `done` holds, at most `seconds` of virtual time; false when it never did.
    template <class Pred>
    bool RunUntil(Pred done, double seconds = 30) {
        const double end = Now() + seconds;
        while (!done()) {
            if (Now() > end) {
                return false;
            }
            driver.Run(1);
        }
        return true;
    }
    bool RunUntilState(play::ActStateType type, double seconds = 30) {
        return RunUntil([&] { return player->IsState(type); }, seconds);
    }
    float PlayerX() const { return player->transform().Position().x; }
    float PlayerZ() const { return player->transform().Position().z; }

    BusLog bus;
    play::GameMgr* level = nullptr;
    engine::ui::UiCamera* ui = nullptr;
    play::QxCharacterPlayer* player = nullptr;

  private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::StorageDb> store_;
    int32_t saved_wall_hp_ = 0;
};

}  // namespace play_test
