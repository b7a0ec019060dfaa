#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "core/framework/singleton_mono_mgr.h"
#include "core/timers/fixed_step_chain.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/templates/object_ref.h"
#include "local_data.h"
#include "play/battle/fight_host.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace play {

class FinishSegmentController;
class QxCharacterBase;

// The level manager, placed in the first scene (a manager of the scene shape: the newest one
// to wake is Instance()). It loads the configuration when it starts, builds the level of the
// saved level number (road pieces under the map root at their running z, the end platform and
// archway behind them, the floor tiles, the scenery, the boss) and rebuilds the next one on
// every GAME_RESET. It owns the objects of a level, the finish-road controller, the power bar
// of the normal-boss fight, the delayed settlement and the fixed-step chain on which the
// timers tick. Main thread only.
//
// Order of start-up: wake (timers onto this chain, map root, finish road, listeners); start:
// the configuration read, the loading window (10014), the tables and the save, the first
// level (GENERATE_MAP_FINISH), INITIALIZE_FINISH, then the four power tunables.
class GameMgr : public core::SingletonMonoMgr<GameMgr>, public FightHost {
  public:
    static constexpr float kDecayInterval = 0.5f;
    static constexpr int32_t kArchwayOffset = 12;
    // The tunables of the power bar in the configuration.
    static constexpr const char* kMaxPowerKey = "lengthOfProgressBar";
    static constexpr const char* kHitLossKey = "progressBarDecreasesPerAttack";
    static constexpr const char* kAttackGainKey = "progressBarAdd";
    static constexpr const char* kDecayKey = "progressBarDecreasesPerSecond";

    // Set on the scene object. FlyCurve: the easing of PlayFly as (time, value) keys, time
    // from 0 to 1, linear between keys. FloorPrefab: the resource path of one floor tile.
    std::vector<glm::vec2> FlyCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};
    engine::ObjectRef<> FinishEff;
    engine::ObjectRef<> BuildingParent;
    engine::ObjectRef<> EndArchway;
    std::string FloorPrefab;
    engine::ObjectRef<> FloorGroupParent;
    engine::ObjectRef<> FollowGo;
    int32_t m_floorLen = 24;
    core::FixedStepChain m_fixedCallback;
    std::unique_ptr<FinishSegmentController> m_fsc;
    engine::ObjectRef<> m_mapRoot;
    engine::ObjectRef<> EndPlat;
    engine::ObjectRef<> BossArea;
    engine::ObjectRef<> NormalArea;
    engine::Handle<QxCharacterBase> m_endTarget;
    engine::Handle<engine::SceneObject> m_birthPoint;
    // The gem, coloured-item and key entities (components that are GameEntityType) on the
    // current level's road pieces, in build order.
    std::vector<engine::Handle<engine::Component>> m_triggerList;
    std::vector<engine::Handle<engine::SceneObject>> m_buildingList;
    float m_currPower = 0;
    float m_maxPower = 10;
    float m_decreasesPower = 0;
    float m_addPower = 0;
    float m_decreasesSceondPower = 0;
    std::shared_ptr<const LocalDataProto::QxLocalLevelInfo> m_currLvInfo;

    GameMgr();
    ~GameMgr() override;

    // Appends `cb` to the fixed-step chain; an empty callback is ignored.
    void AddFixedCallback(const core::TimeCallback& cb) { m_fixedCallback.Add(cb); }
    // Builds level `lv` from its configuration row; nothing at all without a row.
    void LevelGenerate(int32_t lv);
    // The current row's kind; Empty without a row.
    LocalDataProto::LevelType GetLevelType() const override;
    // The entries of m_triggerList whose objects still exist, in order.
    std::vector<engine::Component*> GetBurstTrigger() const;
    // Those of them that are track objects (QxTriggerBase), in the same order.
    std::vector<QxTriggerBase*> BurstTriggers() const override;
    // The current boss, or nullptr.
    QxCharacterBase* EndTarget() const override;
    // m_currPower / m_maxPower, at most 1; 0 for a bar of length 0 or less.
    float PowerRate() const;
    void StopPowerDecay() override;
    // Stops the decay and fills the bar, without a broadcast.
    void PowerMax() override;
    // Opens the settlement window after `delayTime` seconds of real time, then asks for an
    // interstitial. A second call while one waits replaces it; GAME_RESET cancels it.
    void SettlementProcess(float delayTime) override;
    // Raises the saved level, then broadcasts GAME_RESET.
    void FinishLevel() override;
    // The fight's view of the level (FightHost): the bar, the finish road, the finish effect.
    float CurrPower() const override { return m_currPower; }
    float MaxPower() const override { return m_maxPower; }
    engine::SceneObject* FinishFollow() override;
    float FinishRate() const override { return GetEndRate(); }
    engine::SceneObject* FinishEffect() override { return FinishEff.Get(); }
    float GetEndRate() const;
    void OnFinishLotteryDraw();
    void GameFinishAdFinish(bool isSuccess);

    // True once the start routine has built the first level and sent INITIALIZE_FINISH.
    bool InitializeFinished() const { return m_initializeFinish; }
    // True while a settlement waits to open.
    bool SettlementWaiting() const { return m_settlementRoutine != 0; }
    // True while the power decay timer is armed.
    bool PowerDecaying() const;
    engine::SceneObject* MapRoot() const { return m_mapRoot.Get(); }

  protected:
    void OnAwake() override;

  private:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    engine::Routine LoadConfig();
    engine::Routine Settlement(float delayTime);
    void PlaceBoss(LocalDataProto::LevelType type, int32_t* archwayExtra);
    int32_t PlaceRoads();
    void PlaceFloor(int32_t sum);
    void OnGameReset();
    void OnBattleStart();
    void OnPlayerAttack();
    void OnPlayerBloodLoss();
    void OnBossLastStraw(QxCharacterBase* boss);
    void DecayTick();
    void SetPower(float power);

    bool m_initializeFinish = false;
    engine::RoutineId m_settlementRoutine = 0;
};

}  // namespace play
