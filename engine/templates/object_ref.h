#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene_object.h"

namespace engine {

// A component's reference to another object of the same template, or to the component of type
// T on it (T = SceneObject for the object itself): a door's wall, a trigger's related trigger,
// a character's collider. In a template it is written as the path of names below the
// template's root ("Door/Wall"; "." is the root itself; null or "" is none) and resolved when
// the template is built, before any wake hook of the new objects runs. Code may also set it.
// Holds a handle, so a target that is destroyed reads as none. Copyable; main thread only.
template <class T = SceneObject>
class ObjectRef {
    static_assert(std::is_same_v<T, SceneObject> || std::is_base_of_v<Component, T>,
                  "an ObjectRef names a scene object or a component");

  public:
    ObjectRef() = default;

    // The target, or nullptr when none was set or found, or it is gone.
    T* Get() const { return target_.Get(); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Points at `target` (nullptr: none). The authored path is forgotten.
    void Set(T* target) {
        path_.clear();
        target_ = Of(target);
    }
    // The path the template gave; empty when none was given or the target was set by code.
    const std::string& path() const { return path_; }

    // Used by template loading: keeps `path` for Resolve and drops the current target.
    void SetPath(std::string path) {
        path_ = std::move(path);
        target_ = {};
    }
    // Finds the authored path below `root`. Returns false when a path was given and names no
    // object below `root`, or an object without a T; the reference is then none. True when
    // resolved or when there is no path.
    bool Resolve(const SceneObject& root) {
        if (path_.empty()) {
            return true;
        }
        SceneObject* object =
            path_ == "." ? const_cast<SceneObject*>(&root) : root.FindChild(path_);
        if constexpr (std::is_same_v<T, SceneObject>) {
            target_ = Of(object);
        } else {
            target_ = Of(object != nullptr ? object->GetComponent<T>() : nullptr);
        }
        return Get() != nullptr;
    }

  private:
    static Handle<T> Of(T* target) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return target != nullptr ? target->handle() : Handle<T>();
        } else {
            return HandleOf(target);
        }
    }

    std::string path_;
    Handle<T> target_;
};

template <class V>
inline constexpr bool kIsObjectRef = false;
template <class T>
inline constexpr bool kIsObjectRef<ObjectRef<T>> = true;

// The path of `target` below `root` as an ObjectRef writes it ("." for the root itself), or
// empty when `target` is not in the hierarchy of `root`.
std::string PathBelow(const SceneObject& root, const SceneObject& target);
// True for text that an ObjectRef accepts as a path: "", ".", or names joined by "/" (no empty,
// "." or ".." part).
bool IsObjectRefPath(std::string_view path);

}  // namespace engine
