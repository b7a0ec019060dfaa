#pragma once

#include <vector>

#include "engine/scene_object.h"

namespace play {

// Every component of type T on `root` and its active descendants, depth first in child order.
template <class T>
std::vector<T*> ComponentsInHierarchy(const engine::SceneObject& root) {
    std::vector<T*> found;
    if (!root.active_in_hierarchy()) {
        return found;
    }
    for (T* own : root.GetComponents<T>()) {
        found.push_back(own);
    }
    for (const engine::SceneObject* child : root.children()) {
        for (T* below : ComponentsInHierarchy<T>(*child)) {
            found.push_back(below);
        }
    }
    return found;
}

}  // namespace play
