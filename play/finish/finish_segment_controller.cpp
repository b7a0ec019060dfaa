/*
 * Runs the finish road from the blow that beats the boss to the settlement. The constructor pools
 * hidden copies of one template and subscribes to four messenger events that drive the rest: the
 * last straw lays the road out, the fly start works out the flight, the fly end stops the
 * recycling, and the game finish turns the camera and starts the settlement. Between them Update
 * compares the boss's world z with the segments' to colour or recycle them. The landing's
 * multiplier is read from the segments' active flags, so it depends on Update having run up to the
 * landing.
 */
#include "play/finish/finish_segment_controller.h"

#include <algorithm>

#include "core/events/messenger.h"
#include "core/sound/qx_sound_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"
#include "engine/templates/resources.h"
#include "play/battle/fight_host.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "play/characters/qx_characrer_boss.h"
#include "play/finish/qx_finish_segment.h"
#include "play/timeline/character_anim_name.h"

namespace play {

using core::Messenger;
using core::QxMacro;

namespace {

constexpr const char* kSegmentName = "FinishSegment";  // under QxGameConst::OTHER_RES_PATH
constexpr float kFinishEffAhead = 2.0f;

}  // namespace

// Caps the reach e at the rate level, then takes off a part f that depends on the bar's share; the
// boss flies the rest. Rate 0.5, power 40 and rate level 30 give e = min(20, 30) = 20 and f = 7,
// hence FallDown_2, 13 segments and a flyTime of 0.5. A full bar with the same levels gives e = 30
// and f = 12, hence FallDown_4 and 18 segments.
FlyOff ComputeFlyOff(float rate, int32_t power, int32_t rateLv) {
    rate = std::min(rate, 1.0f);
    // The cast truncates: half of a power of 25 counts as 12.
    const int32_t e = std::min(static_cast<int32_t>(rate * static_cast<float>(power)), rateLv);
    FlyOff fly{CharacterAnimName::FallDown_1, 0, 0.0f};
    int32_t f = 6;
    if (rate > 0.3f && rate < 0.6f) {
        fly.ragdollAnim = CharacterAnimName::FallDown_2;
        f = 7;
    } else if (rate > 0.6f && rate < 0.8f) {
        fly.ragdollAnim = CharacterAnimName::FallDown_3;
        f = 10;
    } else if ((rate > 0.8f && rate < 0.95f) || (rate >= 0.95f && power >= rateLv)) {
        fly.ragdollAnim = CharacterAnimName::FallDown_4;
        f = 12;
    }
    // A reach not above f flies no segment and takes the shortest time, 0.1. Beyond that the time
    // goes in steps: 0.5 below 50 segments, 1 below 100, and 5 from there on.
    fly.segments = std::max(0, e - f);
    fly.flyTime = e - f <= 0 ? 0.1f : fly.segments < 50 ? 0.5f : fly.segments < 100 ? 1.0f : 5.0f;
    return fly;
}

FinishSegmentController::FinishSegmentController(engine::SceneObject* combatRoot,
                                                 engine::SceneObject* followGo) {
    m_followGo = engine::HandleOf(followGo);
    m_finishPrefab = engine::Resources::Global().Load(
        std::string(data::QxGameConst::OTHER_RES_PATH) + kSegmentName);
    if (combatRoot != nullptr) {
        m_combatRoot = combatRoot->handle();
        if (engine::SceneObject* wall = combatRoot->FindChild("FinishWall")) {
            m_wall = wall->handle();
            // Hidden until SetWallPos gives it a place.
            wall->SetActive(false);
        }
    }
    engine::Scene* scene = combatRoot != nullptr ? &combatRoot->scene()
                           : followGo != nullptr ? &followGo->scene()
                                                 : nullptr;
    if (m_finishPrefab && scene != nullptr) {
        for (int32_t i = 0; i < FinishSegmentCount; ++i) {
            engine::SceneObject* copy = engine::Instantiate(*m_finishPrefab, *scene, combatRoot,
                                                            engine::ComponentRegistry::Global());
            if (copy == nullptr) {
                continue;
            }
            copy->transform().SetLocalScale(glm::vec3(1.0f));
            copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
            copy->transform().SetLocalPosition(glm::vec3(0.0f));
            copy->SetActive(false);
            if (QxFinishSegment* segment = copy->GetComponent<QxFinishSegment>()) {
                m_finishSegmentList.push_back(engine::HandleOf(segment));
            }
            // The copies share one template, so measuring the first gives the spacing of the whole
            // road.
            if (i == 0) {
                m_segmentLength = FinishSegmentLength(copy);
            }
        }
    } else if (m_finishPrefab) {
        // Without a scene nothing is pooled, but the length is still read from the template, so
        // SegmentLen and the flight's end keep their scale.
        m_segmentLength = FinishSegmentLength(*m_finishPrefab);
    }
    Messenger::AddListener<QxMacro::FLY_END>(this, &FinishSegmentController::OnFlyEnd);
    Messenger::AddListener<QxMacro::FLY_START>(this, &FinishSegmentController::OnFlyStart);
    Messenger::AddListener<QxMacro::BOSS_LAST_STRAW>(this,
                                                     &FinishSegmentController::OnBossLastStraw);
    Messenger::AddListener<QxMacro::GAME_FINISH>(this, &FinishSegmentController::OnGameFinish);
    m_subscribed = true;
}

FinishSegmentController::~FinishSegmentController() {
    Release();
}

// The flag makes a second call do nothing, which matters because the level manager releases the
// controller on its own destruction and the destructor calls this again. The four removals must
// mirror the constructor's, since the listeners are bound to this object.
void FinishSegmentController::Release() {
    if (!m_subscribed) {
        return;
    }
    m_subscribed = false;
    Messenger::RemoveListener<QxMacro::FLY_END>(this, &FinishSegmentController::OnFlyEnd);
    Messenger::RemoveListener<QxMacro::FLY_START>(this, &FinishSegmentController::OnFlyStart);
    Messenger::RemoveListener<QxMacro::BOSS_LAST_STRAW>(this,
                                                        &FinishSegmentController::OnBossLastStraw);
    Messenger::RemoveListener<QxMacro::GAME_FINISH>(this, &FinishSegmentController::OnGameFinish);
}

// The position is local to the segment's parent: with a length of 10, index 12 stands at z 120.
// Init runs before the segment is shown, so it appears with its new label and base colour, not
// those of its last place.
void FinishSegmentController::Place(QxFinishSegment& segment, int32_t index) {
    segment.transform().SetLocalPosition(
        glm::vec3(0.0f, 0.0f, m_segmentLength * static_cast<float>(index)));
    segment.Init(index);
    segment.object().SetActive(true);
}

void FinishSegmentController::OnBossLastStraw(QxCharacterBase* boss) {
    m_target = engine::HandleOf(boss);
    if (boss != nullptr) {
        // The follow object is brought level with the boss before the camera view that uses it is
        // chosen.
        SetCameraFollowPos(boss->GetPos());
    }
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        cameras->ChangeView(GameCameraType::BossFatality, m_followGo.Get());
    }
    for (size_t i = 0; i < m_finishSegmentList.size(); ++i) {
        if (QxFinishSegment* segment = m_finishSegmentList[i].Get()) {
            Place(*segment, static_cast<int32_t>(i));
        }
    }
    // Indices 0 to 29 are now laid out, so the first recycled segment takes 30. Clearing m_finish
    // allows recycling again after an earlier flight has ended.
    m_InstanceMax = FinishSegmentCount;
    m_finish = false;
}

// Idle until a last straw sets the target, and again once that boss is gone. Positions are
// compared in world space, although Place writes local ones.
void FinishSegmentController::Update() {
    QxCharacterBase* target = m_target.Get();
    if (target == nullptr) {
        return;
    }
    const float bz = target->GetPos().z;
    for (const auto& handle : m_finishSegmentList) {
        QxFinishSegment* segment = handle.Get();
        if (segment == nullptr) {
            continue;
        }
        const float sz = segment->transform().Position().z;
        // With a length of 10 and the boss at z 73, segments at z 23 or less are recycled, and the
        // others up to z 78 are activated, half a length before the boss reaches their position.
        // After the flight has ended the first test fails for every segment, so those far behind
        // stay where they are and keep their multiplier.
        if (sz <= bz - m_segmentLength * static_cast<float>(m_recycleTri) && !m_finish) {
            segment->Clear();
            m_unStartList.push_back(handle);
        } else if (bz >= sz - m_segmentLength / 2.0f) {
            segment->ActiveSegment();
        }
    }
    if (!m_finish) {
        // Placing waits until the scan is over. Each segment gets the next unused index, so the
        // road grows at its front without gaps, and Init inside Place makes it inactive again.
        for (const auto& handle : m_unStartList) {
            if (QxFinishSegment* segment = handle.Get()) {
                Place(*segment, m_InstanceMax);
                ++m_InstanceMax;
            }
        }
        m_unStartList.clear();
    }
}

void FinishSegmentController::OnFlyStart(QxCharacrerBoss* boss) {
    FightHost* host = FightHost::Current();
    const float max = host != nullptr ? host->MaxPower() : 0.0f;
    // A missing host or a maximum of 0 counts as an empty bar, which avoids a division by zero.
    const float rate = max != 0.0f ? host->CurrPower() / max : 0.0f;
    const data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    const FlyOff fly = ComputeFlyOff(rate, progress.GetPower() + data::QxGameConst::InitLv,
                                     progress.GetRateLv() + data::QxGameConst::InitLv);
    // Published before StartFly, so the time of this flight is already in place when the boss
    // takes off.
    data::QxGameConst::FlyTime = fly.flyTime;
    const engine::SceneObject* root = m_combatRoot.Get();
    // A world z: a root at 200, a length of 10 and 13 segments end the flight at 330.
    m_flyEndPos = (root != nullptr ? root->transform().Position().z : 0.0f) +
                  m_segmentLength * static_cast<float>(fly.segments);
    if (boss != nullptr) {
        boss->StartFly(m_flyEndPos, fly.ragdollAnim);
    }
}

void FinishSegmentController::OnFlyEnd() {
    // From here on Update moves no segment to the front, so the road under the landing stays put.
    m_finish = true;
}

// Compares indices rather than list positions, because recycling leaves the list out of road
// order: after one recycle the first entry holds index 30 and the last still 29.
float FinishSegmentController::GetEndRate() const {
    const QxFinishSegment* farthest = nullptr;
    for (const auto& handle : m_finishSegmentList) {
        const QxFinishSegment* segment = handle.Get();
        if (segment != nullptr && segment->IsActive() &&
            (farthest == nullptr || segment->Index() > farthest->Index())) {
            farthest = segment;
        }
    }
    return farthest != nullptr ? farthest->Rate() : 0.0f;
}

void FinishSegmentController::OnGameFinish() {
    engine::SceneObject* follow = m_followGo.Get();
    if (QxCameraController* cameras = QxCameraController::Instance()) {
        cameras->ChangeView(GameCameraType::Loosing, follow);
    }
    FightHost* host = FightHost::Current();
    if (engine::SceneObject* effect = host != nullptr ? host->FinishEffect() : nullptr) {
        glm::vec3 pos = effect->transform().Position();
        // Only z is changed; the effect keeps its x and y and stands 2 units beyond the follow
        // object.
        pos.z = (follow != nullptr ? follow->transform().Position().z : 0.0f) + kFinishEffAhead;
        effect->transform().SetPosition(pos);
        effect->SetActive(true);
    }
    core::QxSoundMgr::PlaySE(core::UISoundEffectType::E_LEVEL_PASS, false);
    if (host != nullptr) {
        // The host opens the settlement after this delay; a repeated call restarts the wait.
        host->SettlementProcess(0.5f);
    }
}

// Dropping the target first makes Update idle. The index counter and m_finish are left alone,
// since the next last straw sets both before the road is used again.
void FinishSegmentController::Clear() {
    m_target = {};
    for (const auto& handle : m_finishSegmentList) {
        if (QxFinishSegment* segment = handle.Get()) {
            segment->transform().SetLocalPosition(glm::vec3(0.0f));
            segment->Clear();
            segment->object().SetActive(false);
        }
    }
    if (engine::SceneObject* wall = m_wall.Get()) {
        wall->SetActive(false);
    }
    m_unStartList.clear();
}

void FinishSegmentController::SetCameraFollowPos(const glm::vec3& targetPos) {
    if (engine::SceneObject* follow = m_followGo.Get()) {
        const glm::vec3 pos = follow->transform().Position();
        follow->transform().SetPosition({pos.x, 0.0f, targetPos.z});
    }
}

// The wall stands one length past the segment's own position: index 3 with a length of 10 puts it
// at z 40.
void FinishSegmentController::SetWallPos(int32_t index) {
    if (engine::SceneObject* wall = m_wall.Get()) {
        wall->transform().SetLocalPosition(
            glm::vec3(0.0f, 0.0f, m_segmentLength + m_segmentLength * static_cast<float>(index)));
        wall->SetActive(true);
    }
}

}  // namespace play
