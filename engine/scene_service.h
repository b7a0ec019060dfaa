#pragma once

#include <memory>
#include <unordered_map>

#include "engine/scene.h"

namespace engine {

// One shared object of type T per scene (the physics world, the camera rig), made on first
// use. T is built as T(scene) and must offer `void InstallHooks(const std::shared_ptr<T>&)`,
// which registers its frame hooks with captured copies of the pointer: the service then lives
// exactly as long as the scene's hooks, i.e. until the scene is torn down (after its objects).
// Returns nullptr while the scene tears down, so no service is made at that point.
// Main thread only.
template <class T>
std::shared_ptr<T> SceneServiceOf(Scene& scene) {
    static std::unordered_map<const Scene*, std::weak_ptr<T>> services;
    if (auto it = services.find(&scene); it != services.end()) {
        if (auto live = it->second.lock()) {
            return live;
        }
    }
    if (scene.IsTearingDown()) {
        return nullptr;
    }
    // Entries of scenes that are gone; a new scene may reuse an old address.
    std::erase_if(services, [](const auto& entry) { return entry.second.expired(); });
    auto created = std::make_shared<T>(scene);
    created->InstallHooks(created);
    services[&scene] = created;
    return created;
}

}  // namespace engine
