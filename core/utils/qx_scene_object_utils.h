#pragma once

#include <vector>

namespace engine {
class SceneObject;
}

namespace core {

// Null-safe shortcuts for scene objects. Pointers must be nullptr or alive. Main thread only.
class QxSceneObjectUtils {
  public:
    QxSceneObjectUtils() = delete;

    // Sets the object active or inactive; nothing for nullptr.
    static void SetActive(engine::SceneObject* object, bool active);
    // Destroys at the end of the frame (each of the list, which is left as it is); nullptr
    // entries are skipped.
    static void Destroy(engine::SceneObject* object);
    static void Destroy(const std::vector<engine::SceneObject*>& objects);
    // The same, destroying at once.
    static void DestroyImmediate(engine::SceneObject* object);
    static void DestroyImmediate(const std::vector<engine::SceneObject*>& objects);
    // A clone of the object (registered components with their field values, children
    // included) as a new root named "<name>(Clone)"; nullptr for nullptr.
    static engine::SceneObject* Instantiate(const engine::SceneObject* object);
};

}  // namespace core
