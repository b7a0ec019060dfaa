#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/camera_brain.h"

namespace engine {

class ImpulseSource;
class Scene;
class TargetGroup;
class VirtualCamera;

// The camera rig of one scene: its virtual cameras, brains, target groups and running camera
// impulses. After each fixed step it updates the brains in FixedStep mode (step length), after
// each frame those in AfterFrame mode (frame time); target groups move first. One per scene,
// made on first use; lives until the scene is torn down. Main thread only.
class CameraRig {
  public:
    // The scene's rig; nullptr only while the scene is being torn down.
    static std::shared_ptr<CameraRig> Of(Scene& scene);

    explicit CameraRig(Scene& scene) : scene_(scene) {}
    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;
    void InstallHooks(const std::shared_ptr<CameraRig>& self);

    // The active virtual camera of highest priority (ties: activated last), or nullptr.
    VirtualCamera* HighestPriority() const;
    // Updates target groups, then every brain in `mode`, by `dt` seconds.
    void Update(CameraUpdateMode mode, float dt);

    // Starts an impulse at the current scaled time.
    void AddImpulse(const glm::vec3& velocity, float duration, float frequency);
    // The summed shake of the running impulses at scaled time `time`.
    glm::vec3 ImpulseOffset(double time) const;
    // Impulses fired since the rig was made.
    int impulse_count() const { return impulse_count_; }

  private:
    friend class VirtualCamera;
    friend class CameraBrain;
    friend class TargetGroup;
    struct Impulse {
        glm::vec3 velocity;
        double start;
        float duration;
        float frequency;
    };

    Scene& scene_;
    uint64_t next_activation_ = 1;
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    std::vector<TargetGroup*> groups_;
    std::vector<Impulse> impulses_;
    int impulse_count_ = 0;
};

}  // namespace engine
