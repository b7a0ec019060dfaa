#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/component.h"
#include "engine/component_cast.h"
#include "engine/frame_hooks.h"
#include "engine/handle.h"
#include "engine/hook_calls.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_object.h"

namespace engine {

// Fills a newly loaded scene with its objects.
using SceneBuilder = std::function<void(Scene&)>;

// The loaded scene: owns every scene object (and through them their components), runs the
// frame loop and keeps the clocks and the routines. Objects kept with DontDestroyOnLoad
// survive LoadScene. Everything runs on the main thread; nothing here is thread-safe.
//
// One frame (RunFrame), in this order:
//  1. FramePhase::Input hooks;
//  2. pending Start calls; then each fixed step: FixedUpdate of every component in creation
//     order, then the FramePhase::AfterFixedStep hooks (trigger contacts) of that step;
//  3. pending Start calls, then Update of every component in creation order;
//  4. routines whose wait is over, in start order;
//  5. FramePhase::Tweens hooks;
//  6. LateUpdate of every component, then FramePhase::AfterFrame hooks;
//  7. deferred destroys (Destroy), in request order, then a scene load requested this frame.
// The number of fixed steps comes from the scaled frame time: with a frame time equal to the
// fixed step (the virtual clock) there is exactly one per frame.
class Scene {
  public:
    Scene();
    // Destroys every object (OnDisable/OnDestroy run) and every routine.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene made first among those alive (normally the only one), or nullptr. For code
    // that creates objects without being handed a scene.
    static Scene* Current();

    // Creates an active object at the origin under `parent` (nullptr: a root) and returns it,
    // owned by the scene and valid until destroyed. Returns nullptr (and logs an error) when
    // `parent` belongs to another scene or is being torn down.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);

    // Destroys the object (with its children) or the component at the end of the frame; outside
    // a frame at once (or, when its hook is running, at the end of the next frame).
    // nullptr and repeated calls are harmless.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Destroys at once. When a hook or routine of the target (or, for an object, of anything
    // in its subtree) is running right now, the destroy is deferred instead and a warning is
    // logged, so no running code loses its object.
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);

    // Keeps the root of `object`'s hierarchy across scene loads.
    void DontDestroyOnLoad(SceneObject* object);
    // Destroys every root object not kept, names the scene `name` and builds it with `builder`
    // inside a WakeBatch. Called during a frame, it takes effect at the end of the frame.
    void LoadScene(std::string name, SceneBuilder builder);
    const std::string& name() const { return name_; }

    // The first active object named `name_or_path` (a root name then child names: "a/b/c"),
    // depth first in hierarchy order, or nullptr.
    SceneObject* Find(std::string_view name_or_path) const;
    // The first component of type T, in creation order, whose object is active in the
    // hierarchy and that is not being destroyed; nullptr when there is none.
    template <class T>
    T* FindComponent() const {
        for (Component* c : registry_) {
            if (auto* t = Found<T>(c)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> found;
        for (Component* c : registry_) {
            if (auto* t = Found<T>(c)) {
                found.push_back(t);
            }
        }
        return found;
    }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }

    // Holds back Awake/OnEnable of every component attached while it lives (nested batches
    // count as one), then runs them in attach order: for building a group of objects whose
    // wake hooks find each other.
    class WakeBatch {
      public:
        explicit WakeBatch(Scene& scene);
        ~WakeBatch();
        WakeBatch(const WakeBatch&) = delete;
        WakeBatch& operator=(const WakeBatch&) = delete;

      private:
        Scene& scene_;
    };

    // Runs one frame (see above). `unscaled_delta` is clamped to 0..max_delta_time;
    // `real_time_since_startup` never goes backwards. Ignored (logs an error) when called from
    // inside a frame.
    void RunFrame(double unscaled_delta, double real_time_since_startup);
    const Clock& clock() const { return clock_; }
    bool InFrame() const { return in_frame_; }
    // True while the destructor destroys the scene's objects.
    bool IsTearingDown() const { return tearing_down_scene_; }
    // Negative or NaN values are refused (logged).
    void SetTimeScale(double scale);
    // Must be > 0; other values are refused (logged).
    void SetFixedDeltaTime(double seconds);

    // Registers a callback at a frame phase; see FrameHooks.
    HookId AddHook(FramePhase phase, std::function<void()> fn) {
        return hooks_.Add(phase, std::move(fn));
    }
    bool RemoveHook(HookId id) { return hooks_.Remove(id); }

    // Calls `fn` on behalf of `component`, as the frame loop calls a hook named `what`: an
    // escaping exception is logged, and destroying the component (or its object) at once from
    // inside is deferred. For engine layers that call into components (contacts, signals).
    template <class F>
    void CallInto(Component& component, std::string_view what, F&& fn) {
        calls_.Run(&component, what, std::forward<F>(fn));
    }

    // A number that changes whenever an object changes parent or a component is attached, asked
    // to be destroyed or torn down: what a cached look-up along the hierarchy compares.
    uint64_t hierarchy_version() const { return hierarchy_version_; }

    // Routines of the scene; components use Component::StartRoutine.
    RoutineScheduler& routines() { return routines_; }

  private:
    friend class SceneObject;
    friend class Component;

    template <class T>
    static T* Found(Component* c) {
        if (c == nullptr || c->IsDestroying() || !c->object_->active_in_hierarchy()) {
            return nullptr;
        }
        return ComponentCast<T>(c);
    }

    // Lifecycle (scene_lifecycle.cpp).
    void Register(Component* component);
    void Activate(Component* component);
    void Deactivate(Component* component);
    void ScheduleStart(Component* component);
    void RunPendingStarts();
    void EndWakeBatch();
    void RefreshActive(SceneObject* object);
    void TearDown(Component* component);
    void DestroyObjectNow(SceneObject* object);
    void DestroyComponentNow(Component* component);
    void RunDeferredDestroys();
    template <class Hook>
    void CallHook(Component* component, const char* what, Hook hook) {
        calls_.Run(component, what, [&] { (component->*hook)(); });
    }

    // Frame (scene_frame.cpp).
    void AdvanceClock(double unscaled_delta, double real_time_since_startup);
    void UpdatePhase(void (Component::*hook)(), uint8_t unused_bit, const char* what);
    void LoadNow(std::string name, SceneBuilder builder);
    void CompactRegistry();

    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> registry_;  // creation order; nullptr where destroyed
    uint64_t hierarchy_version_ = 0;
    size_t registry_holes_ = 0;
    // Per frame phase (fixed step, update, late update), the registry slots of the components
    // not yet found without that hook, in creation order: a phase visits only these.
    std::vector<size_t> phase_slots_[3];
    std::vector<Handle<Component>> pending_starts_;
    std::vector<Handle<Component>> pending_wakes_;
    struct DestroyRequest {
        Handle<SceneObject> object;  // one of the two is set
        Handle<Component> component;
    };
    std::vector<DestroyRequest> destroy_queue_;
    struct PendingLoad {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<PendingLoad> pending_loads_;
    Clock clock_;
    double fixed_accumulator_ = 0;
    HookCalls calls_;
    FrameHooks hooks_;
    RoutineScheduler routines_{clock_, calls_};
    int wake_batch_depth_ = 0;
    bool in_frame_ = false;
    bool tearing_down_scene_ = false;
};

}  // namespace engine
