#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/render/renderer.h"
#include "engine/templates/object_ref.h"
#include "engine/tween/tween.h"
#include "play/triggers/qx_trigger_base.h"

namespace engine {
class ObjectTemplate;
class SceneObject;
}  // namespace engine

namespace play {

// One segment of the finish road: shows its multiplier ("x" and the rate, one decimal) and
// takes the colour of its distance once the flying boss reaches it. Reused: Init gives it a
// new index along the road. Main thread only.
class QxFinishSegment : public QxTriggerBase {
  public:
    // Set on the template: the surface and the multiplier label.
    engine::ObjectRef<engine::MeshRenderer> Mr;
    engine::ObjectRef<engine::TextLabel> TmpGui;
    int32_t m_currIndex = 0;
    glm::vec4 m_baseColor{1.0f};
    bool m_isActive = false;
    glm::vec4 m_targetColor{1.0f};
    engine::TweenHandle m_colorTweener;
    float m_rate = 0.0f;

    TriType EntityType() const override { return TriType::FinishSegment; }
    int32_t Index() const { return m_currIndex; }
    bool IsActive() const { return m_isActive; }
    float Rate() const { return m_rate; }

    // Index `index` along the road: not active, base colour, its rate and label.
    void Init(int32_t index);
    // Once until the next Init: active, and the surface tweened to its distance's colour.
    void ActiveSegment();
    // Stops the colour tween and puts the base colour back.
    void Clear();

    // The trigger base's wake, then the surface's colour as the base colour.
    void OnAwake() override;
};

// The length of a segment: the size along z of the box collider on its root; 0 without one
// (or without a segment).
float FinishSegmentLength(const engine::SceneObject* segment);
// The same for a segment template, read from a copy built apart from any level.
float FinishSegmentLength(const engine::ObjectTemplate& prefab);

}  // namespace play
