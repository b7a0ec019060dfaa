/*
 * Moves the player through the run and its special modes. Each frame the finger is turned into a
 * target x between the side walls, and the movement steps carry the body forwards while easing it
 * towards that x. Run, Walk, Push and Lava are ordinary states, while Burst and Unmatched are laid
 * over them as global states and set m_isUnmatched, which freezes the size and makes the player
 * strong enough for walls. Picking up and losing items change the scale and the amount together,
 * and the amount decides whether a push succeeds.
 */
#include "play/characters/qx_character_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "core/events/messenger.h"
#include "core/sound/qx_sound_mgr.h"
#include "core/utils/qx_parse.h"
#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_camera.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/battle/fight_host.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/characters/player_states.h"
#include "play/timeline/character_anim_name.h"
#include "play/timeline/qx_character_entity.h"

namespace play {

using core::Messenger;
using core::QxMacro;
using core::UISoundEffectType;

namespace {

// Does nothing while there is no camera controller, so states can ask for a view without checking.
void ChangeView(GameCameraType type, engine::SceneObject* target) {
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        cameras->ChangeView(type, target);
    }
}

}  // namespace

QxCharacterPlayer::QxCharacterPlayer() {
    EntityType_ = TriType::Player;
}

QxCharacterPlayer::~QxCharacterPlayer() = default;

void QxCharacterPlayer::InitState() {
    QxCharacterPlayerBattle::InitState();
    AddState(ActStateType::Walk, std::make_shared<QxCharacter_WalkState>());
    AddState(ActStateType::Run, std::make_shared<QxCharacter_RunState>());
    AddState(ActStateType::Push, std::make_shared<QxCharacter_PushState>());
    AddState(ActStateType::Win, std::make_shared<QxCharacter_WinState>());
    // Burst and Unmatched are entered through SwitchGlobalState, so they run beside the current
    // state and do not replace it.
    AddState(ActStateType::Burst, std::make_shared<QxCharacter_BurstState>());
    AddState(ActStateType::Lava, std::make_shared<QxCharacter_LavaState>());
    AddState(ActStateType::Unmatched, std::make_shared<QxCharacter_UnmatchedState>());
}

void QxCharacterPlayer::OnAwake() {
    QxPlayerFacade::OnAwake();
    m_currMoveSpeed = MoveSpeed;
    m_basePos = transform().Position();
    m_baseColor = ColorType_;
    // Kept as a handle and resolved at each use; where it yields no body, the movement code works
    // on the transform instead.
    m_moveRigidbody = engine::HandleOf(object().GetComponent<engine::RigidBody>());
    // The colour effects stay hidden until ReplayEffect switches them on.
    for (engine::ObjectRef<>* effect : {&ChangeColorGreen, &ChangeColorYellow, &ChangeColorRed,
                                        &ColorGreen, &ColorYellow, &ColorRed, &GetGoldEff}) {
        if (engine::SceneObject* o = effect->Get()) {
            o->SetActive(false);
        }
    }
    // These four last until DestroyObj, unlike DRAG_MOVE, which is tied to the Idle state.
    Messenger::AddListener<QxMacro::START_BURST>(this, &QxCharacterPlayer::OnBurst);
    Messenger::AddListener<QxMacro::STOP_BURST>(this, &QxCharacterPlayer::OnStopBurst);
    Messenger::AddListener<QxMacro::POWER_UP>(this, &QxCharacterPlayer::OnLevelUp);
    Messenger::AddListener<QxMacro::RATE_UP>(this, &QxCharacterPlayer::OnLevelUp);
}

void QxCharacterPlayer::OnStart() {
    Messenger::Broadcast<QxMacro::CHANGE_COLOR>(ColorType_);
}

void QxCharacterPlayer::OnUpdate() {
    QxCharacterBase::OnUpdate();
    UpdatePointer();
}

void QxCharacterPlayer::DestroyObj() {
    QxPlayerFacade::DestroyObj();
    Messenger::RemoveListener<QxMacro::START_BURST>(this, &QxCharacterPlayer::OnBurst);
    Messenger::RemoveListener<QxMacro::STOP_BURST>(this, &QxCharacterPlayer::OnStopBurst);
    Messenger::RemoveListener<QxMacro::POWER_UP>(this, &QxCharacterPlayer::OnLevelUp);
    Messenger::RemoveListener<QxMacro::RATE_UP>(this, &QxCharacterPlayer::OnLevelUp);
    // OnIdleExit normally removes this one, but a player destroyed while idle would leave it
    // registered.
    Messenger::RemoveListener<QxMacro::DRAG_MOVE>(this, &QxCharacterPlayer::OnIdleDragMove);
    // A pending timer, such as the one for LavaBloodLoss or PushFinish, would otherwise call into
    // a destroyed player.
    core::TimerMgr::StopAllTimerByTarget(this);
}

bool QxCharacterPlayer::IsStrong() const {
    // The comparison is strict: an amount equal to WallHp is still too weak. Unmatched mode passes
    // with any amount.
    return data::QxGameConst::WallHp < m_currAmount || m_isUnmatched;
}

// --- configuration and level preparation -------------------------------------------------

void QxCharacterPlayer::InitFinish() {
    const auto& tables = data::QxLocalGameDataMgr::GetInstance();
    m_initHp = core::parse::Int(tables.GetConfig("PlayerHp"));
    m_initDamage = core::parse::Int(tables.GetConfig("PlayerAct"));
    m_damage = m_initDamage;
    m_currHp = m_initHp;
    m_intervalAttack = core::parse::Float(tables.GetConfig("npcAttackInterval"));
    // The hp, damage and attack interval are in place before the base class finishes, and
    // m_initializeFinish is raised only after it.
    QxPlayerFacade::InitFinish();
    m_initializeFinish = true;
}

void QxCharacterPlayer::OnGenerateMapFinish() {
    // A mode left over from the level before is dropped first; a box level then turns Unmatched on
    // afresh.
    SwitchGlobalState(ActStateType::Empty);
    m_currentLvType = FightHost::CurrentLevelType();
    if (m_currentLvType == LocalDataProto::LevelType::Box) {
        SwitchGlobalState(ActStateType::Unmatched);
        m_currentScale = ScaleMax;
    } else {
        m_currentScale = ScaleMin;
    }
    // Set at once and not by a tween, so the visible size agrees with m_currentScale, which
    // UpdatePointer uses for the wall margin.
    transform().SetLocalScale(glm::vec3(m_currentScale));
    // The new level waits behind the main window in the idle view of the player.
    ChangeView(GameCameraType::Idle, &object());
    // The model for the new level's kind (once the first one was built).
    QxPlayerFacade::OnGenerateMapFinish();
}

// --- the start of the run and the pointer ------------------------------------------------

void QxCharacterPlayer::OnIdleEnter() {
    QxCharacterBase::OnIdleEnter();
    // Listening only while idle means that one drag starts the run and later drags do not start it
    // again.
    Messenger::AddListener<QxMacro::DRAG_MOVE>(this, &QxCharacterPlayer::OnIdleDragMove);
}

void QxCharacterPlayer::OnIdleExit() {
    Messenger::RemoveListener<QxMacro::DRAG_MOVE>(this, &QxCharacterPlayer::OnIdleDragMove);
}

void QxCharacterPlayer::OnIdleDragMove(glm::vec2) {
    m_mouseDown = true;
    // The drag is measured from here on. Without this, the distance the finger covered between its
    // press and the start of the run would count as a sideways move.
    m_prevMousePos = glm::vec3(engine::ui::UiCamera::MainPointer().position, 0.0f);
    m_moveBasePos = transform().Position();
    m_moveX = 0;
    Messenger::Broadcast<QxMacro::GAME_START>();
    SwitchState(ActStateType::Run);
    core::QxUIWindowMgr::CreateWindow(core::QxWindowID::E_WINDOW_ID_MAIN_GAME_WINDOW);
}

float QxCharacterPlayer::ColliderRadius() const {
    const engine::CapsuleCollider* capsule = CharacterCollider.Get();
    // Without a capsule the margin is 0, and the side limits lie on the walls themselves.
    return capsule != nullptr ? capsule->radius : 0.0f;
}

// Presses and side limits are followed in every state, but a drag moves the target only in Run and
// Lava. It only sets m_targetX; MoveToX does the moving.
void QxCharacterPlayer::UpdatePointer() {
    const engine::ui::PointerState finger = engine::ui::UiCamera::MainPointer();
    const glm::vec3 here = transform().Position();
    if (finger.pressed_this_frame) {
        m_mouseDown = true;
        m_prevMousePos = glm::vec3(finger.position, 0.0f);
        m_moveBasePos = here;
        m_moveX = 0;
    }
    if (finger.released_this_frame) {
        m_mouseDown = false;
    }

    // The collider grows with the player: a radius of 0.5 at scale 1.2 keeps the centre 0.6 away
    // from a wall.
    const float margin = ColliderRadius() * m_currentScale;
    const glm::vec3 right = transform().Right();
    auto right_hit = engine::Raycast(scene(), here, right, kSideRayLength, kSideMask);
    auto left_hit = engine::Raycast(scene(), here, -right, kSideRayLength, kSideMask);
    // Limits are world x values. A side whose ray meets nothing gets 0.
    m_rightLimit = right_hit ? right_hit->point.x - margin : 0.0f;
    m_leftLimit = left_hit ? left_hit->point.x + margin : 0.0f;

    if (m_mouseDown && (IsState(ActStateType::Run) || IsState(ActStateType::Lava))) {
        if (const engine::ui::UiCamera* ui = engine::ui::UiCamera::Main()) {
            // Both finger positions are converted by the UI camera first, so the drag is a
            // distance in its world units and not in pixels.
            const float d = (ui->ScreenToWorldPoint(glm::vec3(finger.position, 0.0f)).x -
                             ui->ScreenToWorldPoint(m_prevMousePos).x) *
                            MouseDelta;
            if (d != 0) {
                m_prevMousePos = glm::vec3(finger.position, 0.0f);
                // The sum since the press is not clamped, only the target is. From base 1 with a
                // right limit of 2, a drag of 3 gives 4 and is held at 2; dragging back 0.5 gives
                // 3.5, still held at 2.
                m_moveX += d;
                m_targetX = m_moveBasePos.x + m_moveX;
                if (m_targetX < m_leftLimit) {
                    m_targetX = m_leftLimit;
                } else if (m_targetX > m_rightLimit) {
                    m_targetX = m_rightLimit;
                }
            }
        }
    }

    const engine::RigidBody* body = m_moveRigidbody.Get();
    const float x = body != nullptr ? body->position().x : here.x;
    // Works without a finger too: when a wall comes closer than the player's side allows, the
    // target moves to the limit and MoveToX brings the body back.
    if (m_leftLimit - x > kLimitSlack) {
        m_targetX = m_leftLimit;
    }
    if (x - m_rightLimit > kLimitSlack) {
        m_targetX = m_rightLimit;
    }
}

// --- movement ----------------------------------------------------------------------------

namespace {

// MoveBody makes the same choice between body and transform, so reads and writes within a step
// refer to the same position.
glm::vec3 BodyPosition(const engine::RigidBody* body, const engine::Transform& transform) {
    return body != nullptr ? body->position() : transform.Position();
}

void MoveBody(engine::RigidBody* body, engine::Transform& transform, const glm::vec3& to) {
    if (body != nullptr) {
        body->SetPosition(to);
    } else {
        transform.SetPosition(to);
    }
}

}  // namespace

void QxCharacterPlayer::MoveControl() {
    engine::RigidBody* body = m_moveRigidbody.Get();
    const glm::vec3 p = BodyPosition(body, transform());
    // The speed is added without a time factor, so it is a distance per step and depends on how
    // often the state is stepped.
    m_moveTargetPos = glm::vec3(p.x, p.y, p.z + m_currMoveSpeed);
    MoveBody(body, transform(), m_moveTargetPos);

    const glm::vec3 up = transform().Up();
    // The ray starts kGroundRayLift above the player, so ground a little higher than its feet is
    // still met from above. With no hit the height stays as it was.
    if (auto ground = engine::Raycast(scene(), transform().Position() + kGroundRayLift * up, -up,
                                      kGroundRayLength, kGroundMask)) {
        // Read again after the forward move; reusing p would take that step back.
        glm::vec3 q = BodyPosition(body, transform());
        q.y = ground->point.y;
        MoveBody(body, transform(), q);
    }
    MoveToX();
    LookTarget();
}

void QxCharacterPlayer::MoveToX() {
    engine::RigidBody* body = m_moveRigidbody.Get();
    glm::vec3 p = BodyPosition(body, transform());
    // Covers a fifth of the gap per step, but no more than SidesXSpeed allows. From x 0 to a
    // target of 2 the wanted step is 0.4; with a limit of 0.1 the body moves 0.1.
    const float goal = p.x + (m_targetX - p.x) * 0.2f;
    const float most = static_cast<float>(scene().clock().fixed_delta_time) * SidesXSpeed;
    p.x += std::clamp(goal - p.x, -most, most);
    MoveBody(body, transform(), p);
}

void QxCharacterPlayer::LookTarget() {
    const QxCharacterEntity* entity = m_characterEntity.Get();
    if (entity == nullptr) {
        return;
    }
    engine::SceneObject& model = entity->object();
    const glm::vec3 ahead = transform().Position() + transform().Forward();
    // The point keeps the model's own height, so the model turns sideways without tilting up or
    // down.
    const glm::vec3 point(m_targetX, model.transform().Position().y, ahead.z);
    // This runs at every step, so the previous turn is stopped before it can pull against the new
    // one.
    m_lookTween.Kill();
    m_lookTween = engine::tween::LookAt(model, point, kLookSeconds);
}

void QxCharacterPlayer::OnRunEnter() {
    ChangeView(GameCameraType::Run, &object());
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Run, {}, false, 1.0f);
    if (QxCharacterEntity* entity = m_characterEntity.Get()) {
        // glm takes w first, so this is the identity: it undoes the turn that LookTarget gave the
        // model.
        entity->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    float factor = data::QxLocalGameDataMgr::GetInstance().GetMoveSpeed();
    // A factor of 0 would leave the player standing still, so it counts as 1.
    if (factor == 0) {
        factor = 1;
    }
    m_currMoveSpeed = MoveSpeed * factor;
    // The run starts with the target at the body's own x; an old target would pull the player
    // sideways at once.
    m_targetX = BodyPosition(m_moveRigidbody.Get(), transform()).x;
    Messenger::Broadcast<QxMacro::ENTER_MOVE>(true);
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        // The run moves the body in fixed steps, so the camera follows at the same rate; otherwise
        // the two could jitter against each other.
        cameras->ChangeCameraUpdate(engine::CameraUpdateMode::FixedStep);
    }
}

void QxCharacterPlayer::OnRunExecute() {
    MoveControl();
}

void QxCharacterPlayer::WalkTo(const glm::vec3& target, core::Callback<> arrival) {
    m_moveTargetPos = target;
    m_currMoveSpeed = WalkSpeed;
    // Stored before the switch, because the walk's steps read the target, the speed and the
    // callback.
    m_walkToCallback = std::move(arrival);
    SwitchState(ActStateType::Walk);
}

void QxCharacterPlayer::OnWalkEnter() {
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Run, {}, false, 1.0f);
    // While the walk covers the distance in z, MoveToX steers towards world x 0.
    m_targetX = 0;
}

void QxCharacterPlayer::OnWalkExecute() {
    engine::RigidBody* body = m_moveRigidbody.Get();
    glm::vec3 p = BodyPosition(body, transform());
    // Only z decides the arrival; x and y are not compared.
    const float remaining = m_moveTargetPos.z - p.z;
    if (std::fabs(remaining) < kWalkArrival) {
        // Moved out and cleared before the call, because the callback may start another walk;
        // clearing afterwards would wipe the new one.
        core::Callback<> arrived = std::move(m_walkToCallback);
        m_walkToCallback = {};
        arrived();
        return;
    }
    // A step that would reach or pass the target ends on it, so every walk arrives.
    if (remaining <= m_currMoveSpeed) {
        // With 0.3 left and a step of 0.5 the body is set on the target, and the next step reports
        // the arrival. A negative remainder, beyond the target, is corrected in the same way.
        MoveBody(body, transform(), m_moveTargetPos);
    } else {
        p.z += m_currMoveSpeed;
        MoveBody(body, transform(), p);
    }
    MoveToX();
    LookTarget();
}

void QxCharacterPlayer::OnWinEnter() {
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Idle, {}, false, 1.0f);
}

// --- growth ------------------------------------------------------------------------------

void QxCharacterPlayer::Largen(int32_t step) {
    // In unmatched mode size and amount stay as they are, but the flash and the broadcast still
    // happen.
    if (!m_isUnmatched) {
        m_currentScale += ScaleStep * static_cast<float>(step);
        if (m_currentScale > ScaleMax) {
            m_currentScale = ScaleMax;
        } else {
            // Goes up by 1 per call whatever the step, and only while the scale stays within
            // ScaleMax.
            m_currAmount += 1;
        }
        engine::tween::Scale(object(), glm::vec3(m_currentScale), kScaleSeconds);
    }
    if (engine::Renderer* renderer = m_chracterRenderer.Get()) {
        // Set to the rest value first, so a pick-up during a running flash starts from the same
        // point; RimFlashBack makes the way back.
        renderer->material().SetFloat("_RimPower", kRimPowerRest);
        engine::tween::MaterialFloat(*renderer, "_RimPower", kRimPowerFlash, kFlashSeconds)
            .OnComplete({this, &QxCharacterPlayer::RimFlashBack});
    }
    Messenger::Broadcast<QxMacro::CHARACTER_LARGEN>();
}

void QxCharacterPlayer::Micrify(int32_t step) {
    if (!m_isUnmatched) {
        m_currentScale -= ScaleStep * static_cast<float>(step);
        // Reaching ScaleMin exactly also takes this branch, which leaves the amount unchanged.
        if (m_currentScale <= ScaleMin) {
            m_currentScale = ScaleMin;
        } else {
            m_currAmount = std::max(m_currAmount - 1, 0);
        }
        engine::tween::Scale(object(), glm::vec3(m_currentScale), kScaleSeconds);
    }
    if (engine::Renderer* renderer = m_chracterRenderer.Get()) {
        // The same two-part flash as in Largen, on the colour: to mid grey, then back through
        // GreyFlashBack.
        renderer->material().SetColor("_BaseColor", data::QxGameConst::ShaderBaseColor);
        engine::tween::MaterialColor(*renderer, "_BaseColor", glm::vec4(0.5f, 0.5f, 0.5f, 1.0f),
                                     kFlashSeconds)
            .OnComplete({this, &QxCharacterPlayer::GreyFlashBack});
    }
    Messenger::Broadcast<QxMacro::CHARACTER_MICRIFY>();
}

void QxCharacterPlayer::RimFlashBack() {
    // Looked up again, as the renderer may have gone by the time the first half of the flash ends.
    if (engine::Renderer* renderer = m_chracterRenderer.Get()) {
        engine::tween::MaterialFloat(*renderer, "_RimPower", kRimPowerRest, kFlashSeconds);
    }
}

void QxCharacterPlayer::GreyFlashBack() {
    if (engine::Renderer* renderer = m_chracterRenderer.Get()) {
        engine::tween::MaterialColor(*renderer, "_BaseColor", data::QxGameConst::ShaderBaseColor,
                                     kFlashSeconds);
    }
}

void QxCharacterPlayer::ReplayEffect(engine::SceneObject* effect) {
    if (effect != nullptr) {
        // An effect that is already active would not start over without being switched off first.
        effect->SetActive(false);
        effect->SetActive(true);
    }
}

void QxCharacterPlayer::PlayChangeColorEff(ColorType color) {
    switch (color) {
        case ColorType::Green:
            return ReplayEffect(ChangeColorGreen.Get());
        case ColorType::Yellow:
            return ReplayEffect(ChangeColorYellow.Get());
        case ColorType::Red:
            return ReplayEffect(ChangeColorRed.Get());
    }
}

void QxCharacterPlayer::PlayTriItemColorEff(ColorType color) {
    switch (color) {
        case ColorType::Green:
            return ReplayEffect(ColorGreen.Get());
        case ColorType::Yellow:
            return ReplayEffect(ColorYellow.Get());
        case ColorType::Red:
            return ReplayEffect(ColorRed.Get());
    }
}

void QxCharacterPlayer::OnLevelUp() {
    core::QxSoundMgr::PlaySE(UISoundEffectType::E_UP_GRADE, false);
    ReplayEffect(LvUpEff.Get());
}

// --- push --------------------------------------------------------------------------------

void QxCharacterPlayer::OnPushEnter() {
    if (!IsStrong()) {
        // Too weak to push the wall over: the player runs into it and dies, as at planks.
        core::QxSoundMgr::PlaySE(UISoundEffectType::E_ATTACK, false);
        Die();
        return;
    }
    // PushFinish has to come either way, since it leads back to Run; without an animator a very
    // short timer replaces the end of the clip.
    if (m_characterAnimator->animator() != nullptr) {
        m_characterAnimator->PlayAnimatorOnce(CharacterAnimName::KickOff,
                                              {this, &QxCharacterPlayer::PushFinish}, false, 1.0f);
    } else {
        core::TimerMgr::StartTimer({this, &QxCharacterPlayer::PushFinish},
                                   core::TimerMgr::kMinDelay);
    }
    // Our bricks are not pushed by solid contacts: the strong push breaks the wall itself.
    if (QxTriggerBase* wall = m_pushWall.Get()) {
        wall->Trigger();
    }
    if (QxCharacterEntity* entity = m_characterEntity.Get()) {
        entity->transform().SetRotation(glm::quat(1, 0, 0, 0));
    }
    m_currMoveSpeed = PushSpeed;
    core::QxSoundMgr::PlaySE(UISoundEffectType::E_PUSH_PLANK, false);
    if (engine::RigidBody* body = m_moveRigidbody.Get()) {
        // Taking the position off again leaves an offset that includes the player's scale:
        // unrotated, at scale 1.2, a PushSpeed of 5 would give 6.
        body->velocity =
            transform().TransformPoint(transform().Forward() * PushSpeed) - transform().Position();
    }
}

void QxCharacterPlayer::OnPushExecute() {
    // There is no forward step here: the velocity set on entry carries the body, and only the
    // steering goes on.
    MoveToX();
    LookTarget();
}

void QxCharacterPlayer::OnPushExit() {
    if (engine::RigidBody* body = m_moveRigidbody.Get()) {
        // The velocity would outlast the state and add to the steps that Run makes itself.
        body->velocity = glm::vec3(0.0f);
    }
}

void QxCharacterPlayer::PushFinish() {
    // The clip or timer may end after the player has died, and must not bring it back to Run.
    if (IsState(ActStateType::Dead)) {
        return;
    }
    // The price of the wall is WallHp steps of scale, paid once the push is over.
    Micrify(data::QxGameConst::WallHp);
    SwitchState(ActStateType::Run);
}

// --- lava --------------------------------------------------------------------------------

void QxCharacterPlayer::LavaEnter() {
    m_currMoveSpeed = LavaSpeed;
    // LavaExit has to stop this timer with the same callback, or the player would go on shrinking
    // after leaving the lava.
    core::TimerMgr::StartTimer({this, &QxCharacterPlayer::LavaBloodLoss}, LavaDelayTime, true);
}

void QxCharacterPlayer::LavaExecute() {
    MoveControl();
}

void QxCharacterPlayer::LavaExit() {
    core::TimerMgr::StopTimer({this, &QxCharacterPlayer::LavaBloodLoss});
}

void QxCharacterPlayer::LavaBloodLoss() {
    Messenger::Broadcast<QxMacro::REMOVE_ITEM>(&Anchor());
    Micrify(1);
}

// --- burst and unmatched mode --------------------------------------------------------------

void QxCharacterPlayer::OnBurst(ColorType) {
    SwitchGlobalState(ActStateType::Burst);
}

void QxCharacterPlayer::OnStopBurst() {
    // A box level goes back to its unmatched mode once the burst is over.
    SwitchGlobalState(m_currentLvType == LocalDataProto::LevelType::Box ? ActStateType::Unmatched
                                                                        : ActStateType::Empty);
}

void QxCharacterPlayer::BurstEnter() {
    if (engine::SceneObject* effect = BurstEff.Get()) {
        effect->SetActive(true);
    }
    // While this is set IsStrong holds, and Largen and Micrify leave the scale alone.
    m_isUnmatched = true;
    for (QxTriggerBase* trigger : FightHost::CurrentBurstTriggers()) {
        // Only triggers on the positive side are listed; BurstExecute sends each off once the sign
        // turns. Handles are stored because a trigger may be destroyed during the burst.
        if (core::QxUtils::DirectionInspection(&object(), &trigger->object()) > 0) {
            m_burstList.push_back(engine::HandleOf(trigger));
        }
    }
    core::QxSoundMgr::PlaySE(UISoundEffectType::E_BURST_COLLECTED, true);
}

void QxCharacterPlayer::BurstExecute() {
    for (const auto& handle : m_burstList) {
        QxTriggerBase* trigger = handle.Get();
        // Destroyed triggers are passed over, and those already flying are not sent off a second
        // time.
        if (trigger == nullptr || trigger->IsFly()) {
            continue;
        }
        if (core::QxUtils::DirectionInspection(&object(), &trigger->object()) <= 0) {
            trigger->DoFly({this, &QxCharacterPlayer::TriFlyFinish}, &object());
        }
    }
}

void QxCharacterPlayer::BurstExit() {
    if (engine::SceneObject* effect = BurstEff.Get()) {
        effect->SetActive(false);
    }
    m_burstList.clear();
    // On a box level OnStopBurst enters Unmatched next, which sets the flag again.
    m_isUnmatched = false;
    core::QxSoundMgr::StopSoundEffect();
}

bool QxCharacterPlayer::BurstTriggerEnter(engine::Collider*) {
    return false;
}

bool QxCharacterPlayer::BurstTriggerExit(engine::Collider*) {
    return false;
}

void QxCharacterPlayer::UnmatchedEnter() {
    m_isUnmatched = true;
}

void QxCharacterPlayer::UnmatchedExit() {
    m_isUnmatched = false;
}

// --- the model's anchor --------------------------------------------------------------------

engine::Transform& QxCharacterPlayer::Anchor() {
    engine::SceneObject* anchor = m_guaDian.Get();
    // Without a model anchor the player's own transform is used, so callers such as LavaBloodLoss
    // get a reference either way.
    return anchor != nullptr ? anchor->transform() : transform();
}

}  // namespace play
