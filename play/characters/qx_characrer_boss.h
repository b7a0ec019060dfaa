#pragma once

#include <string>

#include "engine/routine.h"
#include "engine/templates/object_ref.h"
#include "play/characters/qx_character_base.h"

namespace play {

// The normal boss: waits at the end of a normal level, hits back on a schedule once the fight
// starts (the first blow after "bossFirstAttackDelayTime", then every "bossAttackInterval", or
// "overAttackLineAddTime" when the run collected enough), loses the player's damage per hit,
// and after the player's finishing attack is knocked along the finish road: Dead ("readytofly",
// FLY_START), Fly (the finish road sets where the flight ends and the landing clip), Ragdoll
// (the landing, CurrRate, GAME_FINISH). It steps its machine in the frame update from its
// start. Main thread only.
class QxCharacrerBoss : public QxCharacterBase {
  public:
    // The effect shown while the boss flies; hidden when it starts.
    engine::ObjectRef<> FlyAwayEff;
    // The point whose world position stands for the boss; the landing clips move it.
    engine::ObjectRef<> BossBoot;
    float m_flyEndPos = 0.0f;
    std::string m_ragdollAnim;
    float m_moveDistance = 0.0f;
    float m_startPos = 0.0f;

    TriType EntityType() const override { return TriType::NormalBoss; }
    // World position of BossBoot (of the boss itself without one).
    glm::vec3 GetPos() const override;
    // The player's finishing attack: no more attacks, the global state Empty, Idle.
    void Dead() override;
    void OnIdleEnter() override;
    // "readytofly" once, then FLY_START with this boss.
    void OnDeadEnter() override;
    // To Idle after the boss's own finishing attack, else back to Battle.
    void OnFinishAttack() override;
    void OnFatalityAttackEnter() override;
    void OnHurtExecute() override;
    void OnBattleExecute() override;
    // The base start, then the attack interval, the attack rows and the first-attack delay.
    void StartBattle(QxCharacterBase* player) override;
    // Loses the player's damage, then BOSS_HP with the hp share.
    void OnBloodLoss() override;

    virtual void OnAutoAttackEnter() {}
    virtual void OnAutoAttackExecute() {}
    virtual void OnAutoAttackExit() {}
    virtual void OnFlyEnter();
    virtual void OnFlyExecute();
    virtual void OnFlyExit() {}
    virtual void OnFlyEndEnter();
    virtual void OnFlyEndExecute() {}
    virtual void OnFlyEndExit() {}
    virtual void OnRagdollEnter();
    virtual void OnRagdollExecute();
    virtual void OnRagdollExit() {}

    // Sets the end of the flight and the landing clip, then Fly.
    void StartFly(float flyEndPos, std::string ragdollAnim);
    // End of the landing clip: CurrRate from the finish road, then GAME_FINISH.
    void OnFinishRagdoll();

  protected:
    void InitState() override;
    void OnStart() override;

  private:
    // The landing's vibration and sounds for m_ragdollAnim.
    engine::Routine PlayFallDown(std::string anim);
    // Moves the finish road's camera follow point to `pos`.
    static void MoveFollow(const glm::vec3& pos);
};

}  // namespace play
