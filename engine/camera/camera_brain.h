#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/callback.h"
#include "engine/camera/virtual_camera.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class CameraRig;

// When a brain updates: after each fixed step, or after the frame (after every LateUpdate).
enum class CameraUpdateMode { FixedStep, AfterFrame };

// A blend in progress from one camera to another. Plain data.
struct CameraBlend {
    Handle<Component> from;  // the outgoing VirtualCamera (may be gone)
    Handle<Component> to;
    std::string from_name;  // their object names when the blend began
    std::string to_name;
    BlendStyle style = BlendStyle::EaseInOut;
    float duration = 0;
    float elapsed = 0;
    // The share of the incoming camera, 0..1, after the style's easing.
    float Weight() const;
};

// The driver of the real camera, on the camera's object: at each update (in its update mode)
// it shows the virtual camera of highest priority (equal priorities: the one activated last;
// an override set by a timeline wins over all), blends to a newly chosen one over its
// definition, and places its own object at the blended pose plus the scene's impulse shake.
// Main thread only.
class CameraBrain : public Component {
  public:
    CameraUpdateMode update_mode = CameraUpdateMode::AfterFrame;
    CameraBlendDefinition default_blend;
    // Called when the live camera changes, with the incoming and the outgoing (maybe null).
    Callback<VirtualCamera*, VirtualCamera*> on_camera_changed;

    // The camera shown now (the incoming one during a blend), or nullptr.
    VirtualCamera* live_camera() const;
    // The blend in progress, if any.
    const std::optional<CameraBlend>& active_blend() const { return blend_; }
    bool IsBlending() const { return blend_.has_value(); }
    // How many times the live camera has changed.
    int camera_changes() const { return changes_; }

    // Shows `camera` whatever the priorities until cleared with nullptr; `blend` is used for
    // the change. The override is dropped when its camera goes.
    void SetOverride(VirtualCamera* camera, std::optional<CameraBlendDefinition> blend = {});
    VirtualCamera* override_camera() const;

    // One update of `dt` seconds; the rig calls it in the brain's update mode.
    void UpdateBrain(float dt);

  private:
    void OnEnable() final;
    void OnDisable() final;
    VirtualCamera* Choose() const;

    friend class CameraRig;
    std::shared_ptr<CameraRig> rig_;
    Handle<Component> live_;
    Handle<Component> override_;
    std::optional<CameraBlendDefinition> override_blend_;
    std::optional<CameraBlend> blend_;
    int changes_ = 0;
};

}  // namespace engine
