#pragma once

#include <string>

#include "engine/handle.h"
#include "engine/scene.h"

namespace core {

// The accessor of the managers made on first use as a component on an object of their own
// (named T::kTypeName): returns the instance held in `slot` while it lives, else attaches a
// new T to a new object in the scene of `parent` (the current scene when null), kept across
// scene loads when there is no parent. nullptr when there is no scene. Main thread only.
template <class T>
T* InstanceOnOwnObject(engine::Handle<T>& slot, engine::SceneObject* parent) {
    if (T* alive = slot.Get()) {
        return alive;
    }
    engine::Scene* scene = parent != nullptr ? &parent->scene() : engine::Scene::Current();
    engine::SceneObject* object =
        scene != nullptr ? scene->CreateObject(std::string(T::kTypeName), parent) : nullptr;
    if (object == nullptr) {
        return nullptr;
    }
    if (parent == nullptr) {
        scene->DontDestroyOnLoad(object);
    }
    slot = engine::HandleOf(object->AddComponent<T>());
    return slot.Get();
}

}  // namespace core
