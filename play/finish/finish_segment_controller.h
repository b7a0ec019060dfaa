#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/handle.h"

namespace engine {
class ObjectTemplate;
class SceneObject;
}  // namespace engine

namespace play {

class QxCharacrerBoss;
class QxCharacterBase;
class QxFinishSegment;

// The finish road of a normal-boss level: a pool of 30 multiplier segments under the combat
// root, laid out when the boss is beaten (BOSS_LAST_STRAW), recycled from behind the flying boss
// to its front until the flight ends (FLY_END), and coloured as the boss reaches them. It
// computes the flight on FLY_START (from the power bar and the power and rate levels), answers
// the landing's multiplier (GetEndRate) and ends the level on GAME_FINISH. A plain object owned
// by the level manager, which calls Update every frame, Clear on every reset and Release
// before it goes. Main thread only.
class FinishSegmentController {
  public:
    static constexpr int32_t kFinishSegmentCount = 30;
    static constexpr int32_t kRecycleTri = 5;

    // Loads "Other/FinishSegment", pools its copies under `combatRoot` (hidden) and subscribes
    // its four events. Either object may be null: without a combat root the segments are made
    // at the top level of the follow object's scene, without both none are made.
    FinishSegmentController(engine::SceneObject* combatRoot, engine::SceneObject* followGo);
    ~FinishSegmentController();
    FinishSegmentController(const FinishSegmentController&) = delete;
    FinishSegmentController& operator=(const FinishSegmentController&) = delete;

    // Removes the subscriptions (also done when destroyed).
    void Release();
    // Every frame: segments reached are coloured, those far behind the boss moved to its front.
    void Update();
    // The reset: no target, every segment back at the root, cleared and hidden; the wall hidden.
    void Clear();
    // The rate of the farthest active segment; 0 when none is active.
    float GetEndRate() const;
    // Moves the follow object to (its x, 0, targetPos.z).
    void SetCameraFollowPos(const glm::vec3& targetPos);
    // Shows the wall behind segment `index`.
    void SetWallPos(int32_t index);
    void CameraFollow() {}
    float SegmentLen() const { return m_segmentLength; }

    int32_t FinishSegmentCount = kFinishSegmentCount;
    std::shared_ptr<const engine::ObjectTemplate> m_finishPrefab;
    engine::Handle<engine::SceneObject> m_combatRoot;
    float m_segmentLength = 0.0f;
    std::vector<engine::Handle<QxFinishSegment>> m_finishSegmentList;
    engine::Handle<engine::SceneObject> m_wall;
    engine::Handle<QxCharacterBase> m_target;
    float m_flyEndPos = 0.0f;
    int32_t m_InstanceMax = 0;
    int32_t m_recycleTri = kRecycleTri;
    bool m_finish = false;
    engine::Handle<engine::SceneObject> m_followGo;
    std::vector<engine::Handle<QxFinishSegment>> m_unStartList;

  private:
    void OnBossLastStraw(QxCharacterBase* boss);
    void OnFlyStart(QxCharacrerBoss* boss);
    void OnFlyEnd();
    void OnGameFinish();
    // Puts `segment` at `index` along the road and shows it.
    void Place(QxFinishSegment& segment, int32_t index);

    bool m_subscribed = false;
};

// The flight of a beaten boss for a power-bar share `rate` (at most 1) and the power and rate
// levels P and R (InitLv added): the landing clip, the segments flown and the growth time.
struct FlyOff {
    const char* ragdollAnim;
    int32_t segments;
    float flyTime;
};
FlyOff ComputeFlyOff(float rate, int32_t power, int32_t rateLv);

}  // namespace play
