#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

// A perspective camera: the view of the level that the drawing shows and that game code
// projects points through. It stands where its object stands (the camera rig's brain on the
// same object moves it) and looks along the object's forward axis (+z) with its up axis (+y)
// up, seeing `field_of_view` degrees from the bottom to the top edge of a screen of
// `screen_width` x `screen_height` pixels, between `near_clip` and `far_clip`. The object's
// scale does not count. Main thread only.
class Camera : public Component {
  public:
    float field_of_view = 60;  // degrees, vertical
    float near_clip = 0.3f;
    float far_clip = 1000;
    float screen_width = 720;
    float screen_height = 1280;
    // Drawing order among cameras: a camera of greater depth draws over those of lesser.
    float depth = 0;

    // The first active and enabled camera of the current scene, or nullptr.
    static Camera* Main();

    // Width over height; 1 for a screen without height.
    float Aspect() const;
    // World to camera space (+z forward, +y up, +x right; a left-handed space).
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space for drawing (depth -1 at the near plane, 1 at the far one).
    glm::mat4 ProjectionMatrix() const;

    // A world point on the screen: x and y in pixels (origin bottom-left), z its distance in
    // front of the camera along the view axis (negative behind it, where x and y are
    // mirrored).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at a screen point (pixels) and distance `screen.z` in front of the
    // camera along the view axis; the inverse of WorldToScreenPoint.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
};

}  // namespace engine
