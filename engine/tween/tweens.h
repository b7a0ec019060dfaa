#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/callback.h"
#include "engine/tween/tween.h"

namespace engine {

class Renderer;
class Scene;
class SceneObject;

// Shortcuts that make a tween in the scene's TweenRunner and return its handle (an empty,
// inert handle when the scene is being torn down). Object tweens take their start value when
// their delay is over, have the object as their kill target and are dropped, without their
// callback, once the object is gone. Material tweens change the renderer's own material and
// have the renderer as target. Main thread only.
namespace tween {

// Calls `setter` with values from `from` to `to`. Its kill target is the setter's owner
// (nullptr for a free function); once that owner is destroyed, the tween is dropped. An empty
// or dead setter makes no tween.
TweenHandle Value(Scene& scene, float from, float to, float duration, Callback<float> setter);

// World position, local position.
TweenHandle Move(SceneObject& object, const glm::vec3& to, float duration);
TweenHandle LocalMove(SceneObject& object, const glm::vec3& to, float duration);
// World position along a path: straight segments from where the object is when the tween starts
// through each of `points` in order, at an even speed over the whole length (the eased factor
// is a fraction of the length, not of the segments). No points: the object stays.
TweenHandle Path(SceneObject& object, std::vector<glm::vec3> points, float duration);
// World rotation, local rotation (shortest arc); the vector forms take Euler angles in degrees.
TweenHandle Rotate(SceneObject& object, const glm::quat& to, float duration);
TweenHandle Rotate(SceneObject& object, const glm::vec3& euler_degrees, float duration);
TweenHandle LocalRotate(SceneObject& object, const glm::quat& to, float duration);
// Local scale to `to`; ScaleFrom sets the scale to `from` at once and tweens back to the scale
// the object had.
TweenHandle Scale(SceneObject& object, const glm::vec3& to, float duration);
TweenHandle ScaleFrom(SceneObject& object, const glm::vec3& from, float duration);
// Turns the object so that its forward axis (+z) points at the world point `point`, `up`
// upwards. A point at the object's own position leaves the rotation as it is.
TweenHandle LookAt(SceneObject& object, const glm::vec3& point, float duration,
                   const glm::vec3& up = glm::vec3(0, 1, 0));

// The main colour of the renderer's material, a named colour property, a named float property.
TweenHandle Color(Renderer& renderer, const glm::vec4& to, float duration);
TweenHandle MaterialColor(Renderer& renderer, std::string_view property, const glm::vec4& to,
                          float duration);
TweenHandle MaterialFloat(Renderer& renderer, std::string_view property, float to, float duration);

// Kill every tween of `target` (an object, a renderer or a value tween's owner) or every
// tween of the scene; see TweenHandle::Kill. Return how many were killed.
int Kill(Scene& scene, const void* target, bool complete = false);
int KillAll(Scene& scene, bool complete = false);

}  // namespace tween
}  // namespace engine
