#pragma once

#include <glm/glm.hpp>

namespace engine {

class SceneObject;

// Placing is not moving. A collider that moves between two contact passes is swept along the
// way and reports every trigger it passes; an object that is placed (a reset to the start, a
// revive, a rebuilt level) must not. After a placement the next contact pass takes the
// colliders of the placed hierarchy where they are then, without a sweep: contacts they had
// and no longer have end without exit events, and contacts begin only where they now stand.
// Main thread only.

// Sets the world position of `object` and marks its hierarchy placed.
void Place(SceneObject& object, const glm::vec3& world_position);
// Sets the local position of `object` and marks its hierarchy placed.
void PlaceLocal(SceneObject& object, const glm::vec3& local_position);
// Marks the colliders of `object` and of its whole hierarchy (inactive parts included) as
// placed, for a caller that set the pose itself (rotation, parent, several values at once).
void MarkPlaced(SceneObject& object);

}  // namespace engine
