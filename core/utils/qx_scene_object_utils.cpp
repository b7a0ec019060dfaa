/*
 * Wraps the scene calls for switching, destroying and cloning objects so that callers need not
 * check for nullptr. The list versions first turn the pointers into handles and then pass each one
 * to the single-object version, which skips nullptr.
 */
#include "core/utils/qx_scene_object_utils.h"

#include "engine/handle.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"

namespace core {

void QxSceneObjectUtils::SetActive(engine::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void QxSceneObjectUtils::Destroy(engine::SceneObject* object) {
    if (object != nullptr) {
        // The scene is taken from the object itself, so a list may hold objects of several scenes.
        object->scene().Destroy(object);
    }
}

namespace {

// Handles first: destroying one object at once also destroys those of the list below it.
std::vector<engine::Handle<engine::SceneObject>> Handles(
    const std::vector<engine::SceneObject*>& objects) {
    std::vector<engine::Handle<engine::SceneObject>> handles;
    for (engine::SceneObject* object : objects) {
        if (object != nullptr) {
            handles.push_back(object->handle());
        }
    }
    return handles;
}

}  // namespace

void QxSceneObjectUtils::Destroy(const std::vector<engine::SceneObject*>& objects) {
    for (const auto& handle : Handles(objects)) {
        Destroy(handle.Get());
    }
}

void QxSceneObjectUtils::DestroyImmediate(engine::SceneObject* object) {
    if (object != nullptr) {
        object->scene().DestroyImmediate(object);
    }
}

void QxSceneObjectUtils::DestroyImmediate(const std::vector<engine::SceneObject*>& objects) {
    // Each handle is resolved only when its turn comes, after the earlier entries are gone.
    // Walking the raw pointers instead could touch a child that was already destroyed with its
    // parent.
    for (const auto& handle : Handles(objects)) {
        DestroyImmediate(handle.Get());
    }
}

engine::SceneObject* QxSceneObjectUtils::Instantiate(const engine::SceneObject* object) {
    // The global registry supplies the component types to copy; the nullptr is the parent, which
    // makes the clone a root.
    return engine::Instantiate(object, nullptr, engine::ComponentRegistry::Global());
}

}  // namespace core
