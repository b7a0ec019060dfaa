#pragma once

#include <vector>

#include "local_data.h"

namespace engine {
class SceneObject;
}

namespace play {

class QxCharacterBase;
class QxTriggerBase;

// What the characters, the fight and the settlement ask of the level that hosts them: the kind
// of level, its pickups and its boss, the power bar of the normal-boss fight, the delayed
// settlement, the finish road's follow object and multiplier, the level's finish effect and
// the end of the level. It is the one way down from the level: a character never includes the
// level manager. The level manager implements it and installs itself while it lives; a test
// scene may install its own. Main thread only.
class FightHost {
  public:
    virtual ~FightHost() = default;

    // The host installed last, or nullptr when there is none.
    static FightHost* Current() { return s_current; }
    // Makes `host` the current one (nullptr: none). The host must uninstall itself (Install
    // nullptr, or UninstallIf) before it is destroyed.
    static void Install(FightHost* host) { s_current = host; }
    // Uninstalls `host` when it is the current one.
    static void UninstallIf(const FightHost* host) {
        if (s_current == host) {
            s_current = nullptr;
        }
    }

    // What the current host answers, or what no level answers when none is installed: Empty,
    // no pickups, no boss.
    static LocalDataProto::LevelType CurrentLevelType() {
        return s_current != nullptr ? s_current->GetLevelType() : LocalDataProto::LevelType::Empty;
    }
    static std::vector<QxTriggerBase*> CurrentBurstTriggers() {
        return s_current != nullptr ? s_current->BurstTriggers() : std::vector<QxTriggerBase*>{};
    }
    static QxCharacterBase* CurrentEndTarget() {
        return s_current != nullptr ? s_current->EndTarget() : nullptr;
    }

    // The kind of the level being played; Empty without a configuration row.
    virtual LocalDataProto::LevelType GetLevelType() const = 0;
    // The level's gems, colour items and keys that still exist, in build order.
    virtual std::vector<QxTriggerBase*> BurstTriggers() const = 0;
    // The level's boss, or nullptr when the level has none.
    virtual QxCharacterBase* EndTarget() const = 0;
    // The bar's current power and its length.
    virtual float CurrPower() const = 0;
    virtual float MaxPower() const = 0;
    // Stops the bar's decay.
    virtual void StopPowerDecay() = 0;
    // Stops the decay and fills the bar (no broadcast).
    virtual void PowerMax() = 0;
    // Opens the settlement window after `delayTime` seconds of real time.
    virtual void SettlementProcess(float delayTime) = 0;
    // The object the finish road's camera follows, or nullptr (no road, or none set on it).
    virtual engine::SceneObject* FinishFollow() = 0;
    // The finish road's multiplier at the landing point; 0 without a road.
    virtual float FinishRate() const = 0;
    // The effect shown at the landing point of a finished normal-boss level, or nullptr.
    virtual engine::SceneObject* FinishEffect() = 0;
    // The level is over: the saved level raised, then GAME_RESET.
    virtual void FinishLevel() = 0;

  private:
    static inline FightHost* s_current = nullptr;
};

}  // namespace play
