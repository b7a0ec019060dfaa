#pragma once

namespace engine {
class SceneObject;
}

namespace play {

class FinishSegmentController;

// What the fight, the finish road and the settlement ask of the level that hosts them: the
// power bar of the normal-boss fight, the delayed settlement, the finish-road controller, the
// level's finish effect and the end of the level. The level manager implements it and installs
// itself while it lives; a test scene may install its own. Main thread only.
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

    // The bar's current power and its length.
    virtual float CurrPower() const = 0;
    virtual float MaxPower() const = 0;
    // Stops the bar's decay.
    virtual void StopPowerDecay() = 0;
    // Stops the decay and fills the bar (no broadcast).
    virtual void PowerMax() = 0;
    // Opens the settlement window after `delayTime` seconds of real time.
    virtual void SettlementProcess(float delayTime) = 0;
    // The finish-road controller, or nullptr.
    virtual FinishSegmentController* FinishRoad() = 0;
    // The effect shown at the landing point of a finished normal-boss level, or nullptr.
    virtual engine::SceneObject* FinishEffect() = 0;
    // The level is over: the saved level raised, then GAME_RESET.
    virtual void FinishLevel() = 0;

  private:
    static inline FightHost* s_current = nullptr;
};

}  // namespace play
