#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

// The base of every behaviour attached to a scene object. Derive from it, override the hooks
// you need (in any access section; never call the base hook) and attach it with
// SceneObject::AddComponent<T>(). Main thread only.
//
// Lifecycle (the one place it is written down):
//  - Awake: once, as soon as the component is attached to an object that is active in the
//    hierarchy, or later when the object first becomes active. Inside Scene::LoadScene and a
//    Scene::WakeBatch, wakes wait until the whole batch is built, then run in attach order.
//    Awake runs even when the component is disabled.
//  - OnEnable: right after Awake, and each time afterwards the component becomes enabled while
//    its object is active in the hierarchy.
//  - Start: once, before the first FixedUpdate or Update, at the next start point of a frame
//    (the frame's beginning, or just before its Update phase); only while enabled. A component
//    added during Update starts in the next frame.
//  - FixedUpdate: in each fixed step of a frame (zero, one or more per frame).
//  - Update: once per frame. LateUpdate: once per frame after every Update, the routines and
//    the tweens (cameras follow here).
//    These three run only for started, enabled components of active objects, in attach
//    (creation) order across the scene.
//  - OnDisable: when the component is disabled or its object leaves the active hierarchy, and
//    before OnDestroy when it was enabled.
//  - OnDestroy: once, when the component or its object is destroyed, if it had woken.
// Scene::Destroy takes effect at the end of the frame (the object still gets the rest of the
// current frame's hooks); Scene::DestroyImmediate at once. Destroying twice is harmless. After
// OnDestroy nothing calls into the component again: every Handle to it reports gone and every
// Callback bound to it or to its object is skipped (engine/callback.h has the callback rules).
//
// Routines started with StartRoutine belong to this component: they stop when it is destroyed
// or its object leaves the active hierarchy (disabling only the component keeps them running).
class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The object this component is attached to. Valid from Awake on (not in the constructor).
    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    // Enables or disables the component; runs OnEnable/OnDisable as described above.
    void SetEnabled(bool enabled);
    // True while the component is enabled, woken and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const { return enable_notified_; }
    // True once destruction has been requested or has begun.
    bool IsDestroying() const { return destroy_requested_ || torn_down_; }

    // A handle that reports gone once this component is destroyed.
    Handle<Component> handle() const { return {const_cast<Component*>(this), life_.Watch()}; }

    // Starts `routine` now: it runs until its first wait before this call returns. Returns its
    // id, or 0 (and logs an error) when the object is inactive or being destroyed; the
    // routine is then destroyed unrun.
    RoutineId StartRoutine(Routine routine);
    // Stops one routine of this component; returns false when it is not running (any more).
    bool StopRoutine(RoutineId id);
    // Stops every routine of this component.
    void StopAllRoutines();

    // A small number for this component's own (most derived) class, the same for every
    // component of that class: look-ups by type key on it (see component_cast.h).
    uint32_t type_index() const { return type_index_ != 0 ? type_index_ : AssignTypeIndex(); }

  private:
    // The hooks, called only by the scene. They are private so that an override cannot call
    // the base version: the per-frame ones note on their first call that the class does not
    // override them, and the frame loop stops calling them.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void FixedUpdate() { unused_hooks_ |= kFixedUpdateBit; }
    virtual void Update() { unused_hooks_ |= kUpdateBit; }
    virtual void LateUpdate() { unused_hooks_ |= kLateUpdateBit; }
    virtual void OnDestroy() {}

    friend class Scene;
    friend class SceneObject;
    friend class RoutineScheduler;

    static constexpr uint8_t kFixedUpdateBit = 1;
    static constexpr uint8_t kUpdateBit = 2;
    static constexpr uint8_t kLateUpdateBit = 4;

    uint32_t AssignTypeIndex() const;

    SceneObject* object_ = nullptr;
    LifeToken life_;
    mutable uint32_t type_index_ = 0;  // 0 until first asked
    size_t registry_index_ = 0;        // slot in the scene's creation-order list
    int64_t routine_count_ = 0;        // routines owned (lets teardown skip the scheduler)
    uint8_t unused_hooks_ = 0;         // per-frame hooks found not overridden
    bool enabled_ = true;
    bool awake_ = false;
    bool enable_notified_ = false;  // OnEnable ran and OnDisable has not since
    bool start_scheduled_ = false;
    bool started_ = false;
    bool destroy_requested_ = false;
    bool torn_down_ = false;
};

// A handle to `component` as its own type; an empty handle for nullptr.
template <class T>
Handle<T> HandleOf(T* component) {
    return component != nullptr ? component->handle().template As<T>() : Handle<T>();
}

}  // namespace engine
