#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/handle.h"

namespace engine {

class Collider;
class RigidBody;
class Scene;

// Layer masks: bit N selects layer N.
inline constexpr uint32_t kAllLayers = 0xffffffffu;
constexpr uint32_t LayerMask(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// The nearest collider a raycast met. `collider` is valid for the current call only.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
};

// The collision layer of one scene: the registered colliders and rigid bodies, moved and
// tested after each fixed step (FramePhase::AfterFixedStep), in two parts:
//  1. every non-kinematic rigid body, in the order they were enabled, is advanced;
//  2. trigger contacts: each pair of a trigger and another collider, at least one of them on
//     a rigid body (not the same one), is tested along the way both moved since the last step
//     (sampled more finely than the two shapes are thin, so a fast collider cannot pass a thin
//     trigger unseen). Enter and exit events are delivered ordered by when in the step they
//     happened, an exit before an enter at the same moment, then by the colliders' order.
//     A collider that is destroyed or deactivated loses its contacts without exit events; one
//     that was placed (placement.h) is not swept, and loses its contacts without exit events.
// One world per scene, made on first use (Of); it lives until the scene is torn down.
// Deterministic: the same scene gives the same events. Main thread only.
class PhysicsWorld {
  public:
    // The scene's world; nullptr only while the scene is being torn down.
    static std::shared_ptr<PhysicsWorld> Of(Scene& scene);

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    void InstallHooks(const std::shared_ptr<PhysicsWorld>& self);

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // The nearest non-trigger collider on a layer of `layer_mask` that the ray from `origin`
    // along `direction` (any length but zero) enters within `max_distance`. Colliders the ray
    // starts inside are not hit. Returns nothing on a miss or a zero or non-finite input.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float max_distance, uint32_t layer_mask = kAllLayers) const;

    // One physics step of `dt` seconds (bodies, then contacts). Run by the frame hook.
    void Step(float dt);

    // How many collider pairs are in contact now.
    size_t ContactCount() const { return touching_.size(); }
    // True when the two colliders are in contact now.
    bool InContact(const Collider& a, const Collider& b) const;

  private:
    friend class Collider;
    friend class RigidBody;
    struct Event;
    struct PassBuffers;
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);
    void FindContacts(std::vector<Event>& events);
    void Deliver(const Event& event);

    Scene& scene_;
    uint64_t next_id_ = 1;
    std::vector<Collider*> colliders_;              // in registration order
    std::vector<Collider*> sweep_order_;            // by low z of the bounds at the last pass
    std::vector<RigidBody*> bodies_;                // in registration order
    using PairKey = std::pair<uint64_t, uint64_t>;  // lower id first
    std::map<PairKey, std::pair<Handle<Collider>, Handle<Collider>>> touching_;
    std::unique_ptr<PassBuffers> buffers_;  // kept from step to step for their capacity
};

// PhysicsWorld::Of(scene)->Raycast(...); nothing when the scene is being torn down.
std::optional<RaycastHit> Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction,
                                  float max_distance, uint32_t layer_mask = kAllLayers);

}  // namespace engine
