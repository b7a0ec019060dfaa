#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/tween.h"
#include "play/characters/qx_player_facade.h"

namespace play {

class QxCharacterEntity;

// The player's side of a boss fight, death and revive, which the player on the track derives
// from: the arrival at the boss (BATTLE_START, the overlay of the boss's kind), taps that attack
// (CLIK_BATTLE, one subscription per fight), the finishing attack (against a normal boss
// BOSS_LAST_STRAW, the boss's Dead and the fatality timeline whose blow sends it flying),
// being hit (HERO_HP, PLAYER_BLOODLOSS), dodging the big boss's slams by swiping (Dodge) and
// staggering at its stamp (Sway), death with the failure window, the revive it grants, and the
// battle part of the reset. Its base is the player's look (the model and its timeline).
// Main thread only.
class QxCharacterPlayerBattle : public QxPlayerFacade {
  public:
    // Seconds of the failure window's countdown in a fight and on the track.
    static constexpr int32_t kBattleDeadDelay = 9;
    static constexpr int32_t kTrackDeadDelay = 3;

    // The landing point of the current dodge jump (the walk and the run use it too).
    glm::vec3 m_moveTargetPos{0.0f};
    // A dodge jump is under way (until the big boss is back in Battle).
    bool m_isDodge = false;

    QxCharacterPlayerBattle() { EntityType_ = TriType::Player; }

    // The walk has brought the player before `boss`: BATTLE_START, the camera rig after the
    // frame, both StartBattle calls and the overlay of the boss's kind.
    void ArriveAtBoss(QxCharacterBase* boss);
    // Subscribes the taps (once per fight). Against the big boss: the target, frame-update
    // stepping, Dodge and no attacking yet; against any other the base start and attacking
    // allowed.
    void StartBattle(QxCharacterBase* target) override;
    // A tap on the overlay: one attack when allowed.
    void OnClickBattle();
    void OnHitTarget() override;
    // End of an attack clip: back to Battle, and the next attack allowed at once.
    void OnFinishAttack() override;
    // The finishing blow, by the boss's kind; the player stays here until the reset.
    void OnFatalityAttackEnter() override;
    // The fatality timeline's blow on a normal boss: the boss is hurt (its last straw).
    void OnFlyStart();
    // Loses the boss's damage, then HERO_HP and PLAYER_BLOODLOSS.
    void OnBloodLoss() override;
    // End of the hurt clip: back to Dodge against the big boss, else to Battle.
    void OnFinishHurt() override;
    // Against the big boss: Sway once it stamps.
    void OnBattleExecute() override;
    // Dodge: swipes (DRAG_DODGE) subscribed while in it.
    virtual void OnDodgeEnter();
    // Turns to the boss; back to Battle (BIG_BOSS_CLICK) once the boss is dizzy and the jump
    // has landed; START_DODGE once the boss is back in Battle after a jump.
    virtual void OnDodgeExecute();
    virtual void OnDodgeExit();
    // A swipe: a quarter turn around the boss to the swipe's side, unless a jump is under way
    // or the slam's dodge window has closed.
    void OnDodgeBattle(glm::vec2 swipe);
    // The stagger at the big boss's stamp; back to Dodge at its end (STOP_BATTLE_CLICK).
    virtual void OnSwayEnter();
    void OnFinishSway();
    // The camera shake, the dead camera and the "dead" clip, then the failure window.
    void OnDeadEnter() override;
    // End of the "dead" clip: the failure window with the revive callback.
    void OnDeadFinish();
    // The revive granted by the failure window: in a fight full hit points and the finishing
    // attack with a full power bar; on the track the killer removed (when known), the player
    // back on the centre line, Idle, and the main screen. Nothing when the player is not dead
    // (a revive that comes after a reset or a second time).
    void OnDeadReset();
    // The battle part of the reset: taps unsubscribed, full hit points, Idle, no target, the
    // machine back in the fixed step.
    void Reset() override;

    // The model's timeline component (the look's), or nullptr.
    QxCharacterEntity* CharacterEntity() const { return m_characterEntity.Get(); }

  protected:
    // A revive on the track: the player removes the trigger that killed it (and its kind on
    // the same piece) and stands on the centre line. Here: the centre line only.
    virtual void ReviveOnTrack();

  protected:
    void InitState() override;

  private:
    void SubscribeClicks();
    void OnDodgeLanded();
    void OnLookedAtBoss();
    // The fight's opponent when it is the big boss, else nullptr.
    QxCharacterBase* BigBossTarget() const;
    void UnsubscribeClicks();

    bool m_clickSubscribed = false;
    bool m_dragSubscribed = false;
};

}  // namespace play
