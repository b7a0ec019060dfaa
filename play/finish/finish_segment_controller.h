#pragma once

namespace engine {
class SceneObject;
}

namespace play {

// The finish road's controller, owned by the level manager for its whole life: made when the
// manager wakes with the combat root (the end platform's "CombatDisplay") and the follow point,
// stepped every frame, cleared on every level reset and released when the manager goes.
// This is the seam the finish road fills in (segments, fly-off, the rate at the end); until
// then it holds its two objects and does nothing else. Main thread only.
class FinishSegmentController {
  public:
    FinishSegmentController(engine::SceneObject* combatRoot, engine::SceneObject* followGo);
    FinishSegmentController(const FinishSegmentController&) = delete;
    FinishSegmentController& operator=(const FinishSegmentController&) = delete;

    void Update();
    void Clear();
    void Release();
    // The rate reached on the finish road; 0 before a fly-off.
    float GetEndRate() const;
};

}  // namespace play
