#pragma once

#include "engine/log.h"
#include "play/characters/character_states.h"
#include "play/characters/qx_character_big_boss.h"

// The big boss's own states: each keeps the big boss it was entered with and calls its hooks.
// Entering one with a character that is not a big boss is an error: it is logged and the state
// does nothing.
namespace play {

class BigBossState : public CharacterState {
  protected:
    QxCharacterBigBoss* Enter_(QxCharacterBase* owner) {
        boss_ = dynamic_cast<QxCharacterBigBoss*>(owner);
        if (boss_ == nullptr) {
            engine::log::Error("a big-boss state was entered by a character that is not one");
        }
        return boss_;
    }
    QxCharacterBigBoss* boss_ = nullptr;
};

class QxBigBoss_VertigoState : public BigBossState {
  public:
    void Enter(QxCharacterBase* owner) override {
        if (QxCharacterBigBoss* boss = Enter_(owner)) {
            boss->OnVertigoEnter();
        }
    }
};

class QxBigBoss_StepGroundState : public BigBossState {
  public:
    void Enter(QxCharacterBase* owner) override {
        if (QxCharacterBigBoss* boss = Enter_(owner)) {
            boss->OnStepGroundEnter();
        }
    }
};

class QxBigBoss_ParalysisState : public BigBossState {
  public:
    void Enter(QxCharacterBase* owner) override {
        if (QxCharacterBigBoss* boss = Enter_(owner)) {
            boss->OnParalysisEnter();
        }
    }
    void Exit(QxCharacterBase*) override {
        if (boss_ != nullptr) {
            boss_->OnParalysisExit();
        }
    }
};

}  // namespace play
