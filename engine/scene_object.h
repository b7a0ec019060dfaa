#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/component_cast.h"
#include "engine/handle.h"
#include "engine/transform.h"

namespace engine {

class Scene;

// How SetParent treats the local transform values.
enum class Reparent {
    KeepWorldPose,  // the object stays where it is in the world
    KeepLocalPose,  // the local values stay, so the world pose follows the new parent
    ResetLocalPose  // local position zero, rotation identity, scale one under the new parent
};

// One object of a scene: a name, an active flag, a layer (0..31), a Transform, a place in the
// hierarchy (parent and ordered children) and its components. Created and owned by its Scene
// (Scene::CreateObject); refer to it across frames through handle(). Main thread only.
class SceneObject {
  public:
    static constexpr int kLayerCount = 32;

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    // Returns false (and logs an error) for a layer outside 0..31; the layer is unchanged.
    bool SetLayer(int layer);
    // Marked as never moving again (what a mesh combine merges); only recorded.
    bool is_static() const { return static_; }
    void SetStatic(bool value) { static_ = value; }

    bool active_self() const { return active_self_; }
    // Active itself and every ancestor is active.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Runs Awake/OnEnable or OnDisable of the components whose state changes, in this object
    // and its children. Ignored on an object whose destruction has begun.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }
    Handle<SceneObject> handle() const { return {const_cast<SceneObject*>(this), life_.Watch()}; }
    // True once destruction has been requested or has begun.
    bool IsDestroying() const { return destroy_requested_ || torn_down_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Moves this object under `parent` (nullptr: to the scene's roots), as its last child.
    // Returns false (and logs an error) when `parent` is this object or one of its
    // descendants, belongs to another scene, or either object is being torn down.
    bool SetParent(SceneObject* parent, Reparent mode = Reparent::KeepWorldPose);
    // Index among the parent's children (or the scene's roots).
    size_t SiblingIndex() const;
    // Moves this object to `index` among its siblings (clamped to the last place).
    void SetSiblingIndex(size_t index);
    // The first direct child named `name`, or a path of child names "a/b/c"; inactive children
    // count. Returns nullptr when there is none.
    SceneObject* FindChild(std::string_view name_or_path) const;

    // Attaches a new T built from `args` and returns it (owned by this object, valid until it
    // is destroyed). Returns nullptr and logs an error when the object is being destroyed.
    // Wakes the component at once when the object is active (see Component).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from engine::Component");
        if (!CanAttach()) {
            return nullptr;
        }
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // The first component of type T (or derived) that is not being destroyed, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->IsDestroying()) {
                continue;
            }
            if (auto* t = ComponentCast<T>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (c->IsDestroying()) {
                continue;
            }
            if (auto* t = ComponentCast<T>(c.get())) {
                found.push_back(t);
            }
        }
        return found;
    }
    // Searches this object, then its descendants depth first in child order. Inactive objects
    // are skipped unless `include_inactive`.
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (SceneObject* child : children_) {
            if (T* found = child->GetComponentInChildren<T>(include_inactive)) {
                return found;
            }
        }
        return nullptr;
    }
    // Every component of type T (or derived) on this object and its descendants, depth first
    // in child order (an object's own components first, in attach order), leaving out those
    // being destroyed. Inactive objects and everything below them are skipped unless
    // `include_inactive`.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, include_inactive);
        return found;
    }
    // Searches this object, then its ancestors up to the root.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
            if (T* found = o->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    // Every component in attach order, including those whose destruction was requested.
    std::vector<Component*> components() const;

  private:
    friend class Scene;
    SceneObject(Scene& scene, std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) {
            return;
        }
        for (T* own : GetComponents<T>()) {
            found.push_back(own);
        }
        for (SceneObject* child : children_) {
            child->CollectInChildren(found, include_inactive);
        }
    }

    bool CanAttach() const;
    void Attach(std::unique_ptr<Component> component);
    std::vector<SceneObject*>& Siblings();
    const std::vector<SceneObject*>& Siblings() const;

    Scene& scene_;
    std::string name_;
    LifeToken life_;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    size_t storage_index_ = 0;  // slot in the scene's object storage
    int layer_ = 0;
    bool active_self_ = true;
    bool static_ = false;
    bool active_in_hierarchy_ = true;
    bool kept_on_load_ = false;
    bool destroy_requested_ = false;
    bool torn_down_ = false;
};

}  // namespace engine
