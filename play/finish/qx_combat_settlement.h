#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/templates/object_ref.h"

namespace engine {
class ObjectTemplate;
class SceneObject;
}  // namespace engine

namespace play {

// A still display of the finish road: `lv` segments in a row under the display object, the wall
// behind the last, and the segments' surfaces merged into one object ("road") that draws them
// as sub-meshes of one combined mesh. Nothing in the game shows it. Main thread only.
class QxCombatSettlement : public engine::Component {
  public:
    // The name of a segment's surface object, whose mesh the merge takes.
    static constexpr const char* kSurfaceName = "FinishSegment_1";

    // Set on the object: the display's parent, the segment template's resource path and the
    // wall.
    engine::ObjectRef<engine::SceneObject> DisPlayGo;
    std::string FinishSegmentGo;
    engine::ObjectRef<engine::SceneObject> FinishWall;
    // Set by whoever uses it: one display object per level.
    std::vector<engine::Handle<engine::SceneObject>> m_settlements;
    float m_segmentLength = 0;

    // Loads the segment template and reads its length (0 without a template).
    void Awake() override;
    // CreateFinishSegment(lv).
    void Init(int32_t lv);
    // Without a template or a display object nothing; else segments 0 .. lv - 1 under the
    // display object, each `m_segmentLength` further along z with its index's multiplier,
    // and the wall half a segment behind the last.
    void CreateFinishSegment(int32_t lv);
    // RoadMeshCombine, then the display object shown.
    void ShowSegment();
    // Marks every renderer's object under the display static, moves the mesh of every surface
    // object into one new static child "road" (one sub-mesh each, placed as it stood, with its
    // material), destroys the surface objects and turns the second material green.
    void RoadMeshCombine();
    // Entry `lv` of m_settlements; nullptr when `lv` is outside it or the entry is gone.
    engine::SceneObject* GetTargetSettlement(int32_t lv) const;

  private:
    std::shared_ptr<const engine::ObjectTemplate> m_prefab;
};

}  // namespace play
