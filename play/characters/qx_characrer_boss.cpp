/*
 * Drives the boss from waiting, through the fight, to the flight and landing that end the level.
 * In the fight each Battle step calls the shared Attack, which holds back until the first-attack
 * timer has set m_canAttack. A lethal hit enters Dead and announces FLY_START; StartFly must then
 * supply the end of the flight and the landing clip, because the later states read both.
 * OnFlyExecute advances along z to that end, and Ragdoll plays the clip, whose finish closes the
 * level.
 */
#include "play/characters/qx_characrer_boss.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/events/messenger.h"
#include "core/sound/qx_sound_mgr.h"
#include "core/timers/timer_mgr.h"
#include "core/utils/qx_utils.h"
#include "data/qx_game_const.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/battle/fight_host.h"
#include "play/characters/boss_states.h"
#include "play/timeline/character_anim_name.h"

namespace play {

using core::Messenger;
using core::QxMacro;

namespace {

float ConfigFloat(std::string_view key) {
    return core::QxUtils::ParseFloat(data::QxLocalGameDataMgr::GetInstance().GetConfig(key));
}

int32_t ConfigInt(std::string_view key) {
    return core::QxUtils::ParseInt(data::QxLocalGameDataMgr::GetInstance().GetConfig(key));
}

// Per frame while the boss has flown less than this, it moves kSlowStep whatever the frame time.
constexpr float kSlowDistance = 50.0f;
constexpr float kSlowStep = 0.8f;
constexpr float kFlyScale = 2.0f;

// The landing's vibration (milliseconds) and its sound steps: wait, then stop the flight sound
// (first step only, when `stop`) and thud.
struct FallDown {
    // Compared by content with m_ragdollAnim, so a row applies only when the clip name matches
    // exactly.
    const char* anim;
    std::vector<int64_t> waveform;
    bool stopFirst;  // the flight sound stops before the first wait
    // Each wait counts from the previous thud, not from the landing's start: {0.7, 0.45} thuds at
    // 0.7 and 1.15 seconds.
    std::vector<double> waits;
};

const std::vector<FallDown>& FallDowns() {
    // The table is static because PlayFallDown keeps an iterator into it across its waits; a local
    // table would be gone when the routine resumes.
    static const std::vector<FallDown> table{
        {CharacterAnimName::FallDown_1, {700, 100, 450, 100}, false, {0.7, 0.45}},
        {CharacterAnimName::FallDown_2, {700, 100, 400, 100}, false, {0.7, 0.4}},
        {CharacterAnimName::FallDown_3, {850, 100, 450, 100}, false, {0.85, 0.45}},
        {CharacterAnimName::FallDown_4,
         {950, 100, 350, 100, 250, 100, 400, 100},
         false,
         {0.95, 0.35, 0.25, 0.4}},
        {CharacterAnimName::FallDownToWall_2, {800, 100, 550, 100}, true, {0.8, 0.55}},
    };
    return table;
}

}  // namespace

void QxCharacrerBoss::InitState() {
    QxCharacterBase::InitState();
    AddState(ActStateType::Fly, std::make_shared<QxCharacter_FlyState>());
    AddState(ActStateType::AutoAttack, std::make_shared<QxCharacter_AutoAttackState>());
    AddState(ActStateType::FlyEnd, std::make_shared<QxCharacter_FlyEndState>());
    AddState(ActStateType::Ragdoll, std::make_shared<QxCharacter_RagdollState>());
}

void QxCharacrerBoss::OnStart() {
    if (engine::SceneObject* effect = FlyAwayEff.Get()) {
        effect->SetActive(false);
    }
    m_initHp = ConfigInt("NormalBossHp");
    m_currHp = m_initHp;
    m_initDamage = ConfigInt("NormalBossAct");
    m_damage = m_initDamage;
    // The wake-up put the machine in the fixed step. That callback is cleared as the frame one is
    // set, since with both set the machine would step twice.
    FixedUpdateHandle = {};
    UpdateHandle = core::Callback<>(m_stateMachine.get(), &Machine::SMUpdate);
    SwitchState(ActStateType::Idle);
}

// Landing clips move the boot point while the boss's own transform stays behind, so callers that
// need the visible position must use this and not transform().
glm::vec3 QxCharacrerBoss::GetPos() const {
    const engine::SceneObject* boot = BossBoot.Get();
    return boot != nullptr ? boot->transform().Position() : transform().Position();
}

void QxCharacrerBoss::OnIdleEnter() {
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Normal_Idle, {}, false, 1.0f);
}

void QxCharacrerBoss::StartBattle(QxCharacterBase* player) {
    QxCharacterBase::StartBattle(player);
    // Reaching the threshold exactly already counts: with completeLevelBossPoint at 60, a percent
    // of 60 picks overAttackLineAddTime and 59 picks bossAttackInterval.
    m_intervalAttack =
        ConfigFloat("completeLevelBossPoint") <= data::QxGameConst::CompleteLevelPercent
            ? ConfigFloat("overAttackLineAddTime")
            : ConfigFloat("bossAttackInterval");
    const engine::SceneObject* model = m_characterAnimator->Modle();
    // Attack rows are looked up by the model's name, falling back to the object's name when the
    // animator has no model.
    m_attackInfo = data::QxLocalGameDataMgr::GetInstance().GetAttackInfoList(
        model != nullptr ? model->name() : object().name());
    core::TimerMgr::StartTimer({this, &QxCharacterBase::DelayCanAttack},
                               ConfigFloat("bossFirstAttackDelayTime"));
}

void QxCharacrerBoss::OnBattleExecute() {
    Attack();
}

void QxCharacrerBoss::OnHurtExecute() {
    Attack();
}

void QxCharacrerBoss::OnFinishAttack() {
    SwitchState(IsState(ActStateType::FatalityAttack) ? ActStateType::Idle : ActStateType::Battle);
}

void QxCharacrerBoss::OnFatalityAttackEnter() {
    QxCharacterBase::OnFatalityAttackEnter();
    SwitchGlobalState(ActStateType::Empty);
    m_canAttack = false;
}

void QxCharacrerBoss::OnBloodLoss() {
    // The base takes the hit points first so that the broadcast share is the new one: 20 initial
    // points and a first hit of 5 send 0.75.
    QxCharacterBase::OnBloodLoss();
    Messenger::Broadcast<QxMacro::BOSS_HP>(HpRate());
}

// Unlike the base version, this neither enters the Dead state nor takes hit points. The flight is
// set off from Hurt, which enters Dead on the last straw.
void QxCharacrerBoss::Dead() {
    m_canAttack = false;
    SwitchGlobalState(ActStateType::Empty);
    SwitchState(ActStateType::Idle);
}

void QxCharacrerBoss::OnDeadEnter() {
    m_characterAnimator->PlayAnimatorOnce(CharacterAnimName::FlyingStart, {}, false, 1.0f);
    Messenger::Broadcast<QxMacro::FLY_START>(this);
}

void QxCharacrerBoss::StartFly(float flyEndPos, std::string ragdollAnim) {
    // Both values are stored before the switch, because OnFlyEnter computes the distance from
    // m_flyEndPos and OnRagdollEnter plays m_ragdollAnim.
    m_flyEndPos = flyEndPos;
    m_ragdollAnim = std::move(ragdollAnim);
    SwitchState(ActStateType::Fly);
}

void QxCharacrerBoss::MoveFollow(const glm::vec3& pos) {
    if (FightHost* host = FightHost::Current()) {
        if (engine::SceneObject* follow = host->FinishFollow()) {
            follow->transform().SetPosition(pos);
        }
    }
}

void QxCharacrerBoss::OnFlyEnter() {
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::FlyingProgress, {}, false, 1.0f);
    if (engine::SceneObject* effect = FlyAwayEff.Get()) {
        effect->SetActive(true);
    }
    core::QxSoundMgr::PlaySE(core::UISoundEffectType::E_FLY, true);
    // Starting 0.1 behind the boss makes the travelled distance 0.1, not 0, on the first step.
    m_startPos = transform().Position().z - 0.1f;
    m_moveDistance = m_flyEndPos - m_startPos;
    // The growth to double size runs on its own FlyTime clock and does not depend on how far the
    // boss has flown.
    engine::tween::Scale(object(), glm::vec3(kFlyScale), data::QxGameConst::FlyTime);
}

void QxCharacrerBoss::OnFlyExecute() {
    const glm::vec3 pos = transform().Position();
    const float travelled = pos.z - m_startPos;
    // Up to 50 units the step is a fixed 0.8 per frame, about 63 frames. Beyond that
    // m_moveDistance cancels out, leaving frame time times distance travelled, so the boss speeds
    // up as it goes: at 60 units and 0.02 seconds the step is 1.2.
    const float step = travelled < kSlowDistance
                           ? kSlowStep
                           : static_cast<float>(scene().clock().delta_time) * m_moveDistance *
                                 (travelled / m_moveDistance);
    // Clamping makes an overshoot equal to the end, so the test below catches it however long the
    // frame was. An end at or behind the boss finishes the flight on the first step.
    const float next = std::min(pos.z + step, m_flyEndPos);
    if (next >= m_flyEndPos) {
        Messenger::Broadcast<QxMacro::FLY_END>();
        if (engine::SceneObject* effect = FlyAwayEff.Get()) {
            effect->SetActive(false);
        }
        SwitchState(ActStateType::Ragdoll);
        // Returning here leaves the boss at its last position, so the final clamped step is not
        // applied and Ragdoll starts from there.
        return;
    }
    transform().SetPosition({pos.x, pos.y, next});
    // The camera's follow point is kept at height 0 during the flight; in Ragdoll it takes the
    // full position from GetPos, height included.
    MoveFollow({pos.x, 0.0f, next});
}

void QxCharacrerBoss::OnFlyEndEnter() {
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Idle, {}, false, 1.0f);
}

void QxCharacrerBoss::OnRagdollEnter() {
    m_characterAnimator->PlayAnimatorOnce(m_ragdollAnim, {this, &QxCharacrerBoss::OnFinishRagdoll},
                                          false, 1.0f);
    // Sounds and vibration run beside the clip in their own routine; the level's end depends only
    // on the clip's callback, not on this routine.
    StartRoutine(PlayFallDown(m_ragdollAnim));
}

void QxCharacrerBoss::OnRagdollExecute() {
    MoveFollow(GetPos());
}

void QxCharacrerBoss::OnFinishRagdoll() {
    const FightHost* host = FightHost::Current();
    // The rate is stored before the broadcast so that GAME_FINISH listeners can read it; without a
    // fight host it is 0.
    data::QxGameConst::CurrRate = host != nullptr ? host->FinishRate() : 0.0f;
    Messenger::Broadcast<QxMacro::GAME_FINISH>();
}

// The name is taken by value because the routine outlives the call that starts it. A clip without
// a row gets neither vibration nor thuds.
engine::Routine QxCharacrerBoss::PlayFallDown(std::string anim) {
    const auto& table = FallDowns();
    auto it = std::find_if(table.begin(), table.end(),
                           [&anim](const FallDown& row) { return anim == row.anim; });
    if (it == table.end()) {
        co_return;
    }
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        sdk->ShakeWaveform(it->waveform);
    }
    if (it->stopFirst) {
        core::QxSoundMgr::StopSoundEffect();
    }
    for (size_t i = 0; i < it->waits.size(); ++i) {
        co_await engine::WaitRealSeconds(it->waits[i]);
        // Unless the row stopped it up front, the flight sound lasts through the first wait and is
        // cut just before the first thud.
        if (i == 0 && !it->stopFirst) {
            core::QxSoundMgr::StopSoundEffect();
        }
        core::QxSoundMgr::PlaySE(core::UISoundEffectType::E_FLY_DOWN, false);
    }
}

}  // namespace play
