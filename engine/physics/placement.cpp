/*
 * Moves an object and marks the colliders on it and on its descendants as placed, so that the next
 * contact pass starts them afresh at the new position.
 */
#include "engine/physics/placement.h"

#include "engine/physics/collider.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

namespace engine {

void MarkPlaced(SceneObject& object) {
    for (Collider* collider : object.GetComponents<Collider>()) {
        collider->placed_ = true;
        // Without a last centre the next pass takes the displacement as zero, so the jump touches
        // no trigger along the way.
        collider->has_last_center_ = false;
    }
    for (SceneObject* child : object.children()) {
        MarkPlaced(*child);
    }
}

void Place(SceneObject& object, const glm::vec3& world_position) {
    object.transform().SetPosition(world_position);
    MarkPlaced(object);
}

void PlaceLocal(SceneObject& object, const glm::vec3& local_position) {
    object.transform().SetLocalPosition(local_position);
    MarkPlaced(object);
}

}  // namespace engine
