#pragma once

#include "play/characters/qx_character_base.h"

namespace play {

// The box at the end of a level of kind Box: it never attacks and is tapped for the timed
// phase. Its hp (1,000,000) cannot be emptied by the taps; BATTLE_TIME_OUT sets it to 0, so the
// player's next attack is the finishing one. Every hit plays "hurt" and broadcasts BATTLE_HURT,
// which the timed overlay counts. The machine steps in the fixed step until the fight starts.
// Main thread only.
class QxCharacterBox : public QxCharacterBase {
  public:
    static constexpr int32_t kBoxHp = 1000000;

    QxCharacterBox() { EntityType_ = TriType::Box; }

    TriType EntityType() const override { return TriType::Box; }
    void OnDeadEnter() override {}
    bool CanHurt() const override { return true; }
    // BATTLE_HURT, then "hurt" once, back to Battle at its end.
    void OnHurtEnter() override;
    // "idle" once.
    void OnBattleEnter() override;
    // A camera shake, the blood loss, then Hurt.
    void Hurt() override;
    // The time is up: hp 0.
    void OnBattleTimeOut();
    // End of "hurt": back to Battle.
    void OnBoxFinishHurt();

  protected:
    void OnStart() override;
    void DestroyObj() override;
};

}  // namespace play
