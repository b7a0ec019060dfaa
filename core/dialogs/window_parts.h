#pragma once

#include <string_view>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene_object.h"

namespace core {

// The descendant of `root` at `path` ("a/b"), as a handle; empty when there is none.
inline engine::Handle<engine::SceneObject> ChildOf(engine::SceneObject& root,
                                                   std::string_view path) {
    engine::SceneObject* part = root.FindChild(path);
    return part != nullptr ? part->handle() : engine::Handle<engine::SceneObject>();
}

// The T on the descendant of `root` at `path`; empty when either is missing.
template <class T>
engine::Handle<T> PartOf(engine::SceneObject& root, std::string_view path) {
    engine::SceneObject* part = root.FindChild(path);
    return engine::HandleOf(part != nullptr ? part->GetComponent<T>() : nullptr);
}

}  // namespace core
