#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class CameraRig;
class SceneObject;

// Where a camera stands and looks. Plain data.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
};

// How a brain moves from one camera to the next.
enum class BlendStyle { Cut, Linear, EaseInOut };
struct CameraBlendDefinition {
    BlendStyle style = BlendStyle::EaseInOut;
    float duration = 2.0f;  // seconds; <= 0 cuts
};

// A camera the brain may show: a priority, an optional follow target (the camera stands at the
// target plus `follow_offset`) and an optional look-at target (the camera turns to it).
// Without targets it keeps its object's pose. A live virtual camera's object is moved to its
// pose at each brain update. Main thread only.
class VirtualCamera : public Component {
  public:
    int priority = 10;
    glm::vec3 follow_offset{0.0f};
    // The blend used when a brain cuts to this camera; the brain's default when unset.
    std::optional<CameraBlendDefinition> blend_in;

    // Targets; nullptr clears. The camera keeps handles, so a destroyed target is dropped.
    void SetFollow(SceneObject* target);
    void SetLookAt(SceneObject* target);
    SceneObject* follow() const { return follow_.Get(); }
    SceneObject* look_at() const { return look_at_.Get(); }

    // The pose from the targets (or the object's own pose). Does not move anything.
    CameraPose ComputePose() const;
    // Order in which cameras of equal priority win: later activation first.
    uint64_t activation() const { return activation_; }

  private:
    void OnEnable() final;
    void OnDisable() final;

    friend class CameraRig;
    std::shared_ptr<CameraRig> rig_;
    Handle<SceneObject> follow_;
    Handle<SceneObject> look_at_;
    uint64_t activation_ = 0;
};

}  // namespace engine
