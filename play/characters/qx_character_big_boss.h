#pragma once

#include <cstdint>

#include "engine/routine.h"
#include "engine/templates/object_ref.h"
#include "play/characters/qx_character_base.h"

namespace play {

// The big boss at the end of a level of kind Boss. It cannot be hurt while it attacks: it marks
// the player's spot (LockTarget) and slams it, three times a cycle; the player dodges each slam
// by swiping while the dodge window is open (AlreadyHit false). After the third slam it is dizzy
// (Vertigo) for "BigBossBonusTime" seconds or until it has lost "bossHpToWakeUp" of its hp, then
// stamps (StepGround) and starts the next cycle. The blow that empties its hp paralyses it: the
// timed tapping overlay opens, and once BATTLE_TIME_OUT comes the player's next attack is the
// finishing one. It steps its machine in the frame update from its start. Main thread only.
class QxCharacterBigBoss : public QxCharacterBase {
  public:
    static constexpr int32_t kAttackTote = 3;
    // Seconds of real time from the start of a slam until its dodge window closes.
    static constexpr float kDodgeWindow = 0.65f;
    // A player closer than this to the marker, in x and z, is hit by the slam.
    static constexpr float kHitRadius = 0.1f;

    engine::ObjectRef<> LockTarget;
    int32_t m_attackTime = 0;
    int32_t m_attackTote = kAttackTote;
    int32_t m_hpReduction = 0;
    float m_reductionRate = 0.0f;
    engine::ObjectRef<> GiddinessEff;
    engine::ObjectRef<> HitGroundEff;

    QxCharacterBigBoss() { EntityType_ = TriType::BigBoss; }

    TriType EntityType() const override { return TriType::BigBoss; }
    void OnIdleEnter() override;
    // True only in Vertigo or Paralysis.
    bool CanHurt() const override;
    // Opens the dodge window and slams ("anger"); the window closes after kDodgeWindow.
    void OnAttackEnter() override;
    // End of a slam: the next aim, or Vertigo after the third; "showpower" and Idle when the
    // player is dead or the boss is in its finishing attack.
    void OnFinishAttack() override;
    // The slam lands on the marker: the player is hurt when still on it.
    void HitToTarget() override;
    // Looks at the player's spot, shows the marker there, then Attack.
    void OnBattleEnter() override;
    // The base start, then the attack row of the model ("anger").
    void StartBattle(QxCharacterBase* player) override;
    // A player's hit: BATTLE_HURT in Paralysis; else Paralysis first when it empties the hp,
    // then the blood loss. The boss never enters Hurt.
    void Hurt() override;
    // True once the time-out has set the hp to -1.
    bool IsLastStraw() const override;
    // Loses the player's damage (never below 0), BOSS_HP, and ends the dizzy spell once enough
    // was lost in it.
    void OnBloodLoss() override;

    virtual void OnStepGroundEnter();
    virtual void OnVertigoEnter();
    // End of the dizzy spell: StepGround, unless paralysed.
    virtual void OnVertigoTimer();
    virtual void OnFinishStepGround();
    virtual void OnParalysisEnter();
    virtual void OnParalysisExit();

    // The timed phase: Paralysis and the camera BigBossDead (nothing when already paralysed).
    void Paralysis();
    // BATTLE_TIME_OUT while paralysed: the hp becomes -1, so the next attack finishes the boss.
    void OnBattleTimeOut();
    // End of the aim's turn: the marker grows at the target point, then Attack.
    void OnAimed();
    // End of "showpower" after the player's death or the boss's own finishing attack.
    void OnFinishShowPower();

  protected:
    void InitState() override;
    void OnStart() override;
    void DestroyObj() override;

  private:
    engine::Routine CloseDodgeWindow();

    glm::vec3 m_aimPoint{0.0f};
    bool m_timeOutSubscribed = false;
};

}  // namespace play
