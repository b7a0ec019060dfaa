#pragma once

#include "engine/callback.h"

namespace engine {
class SceneObject;
}

namespace screens {

// How the cash-out and invitation windows bring their body in and take it away: a slide of its
// local position from below the screen, or a scale from 0.3, over 0.2 s with the tween library's
// default easing. Each "out" tween calls `done` at its end (while the callback's owner lives).
// Missing bodies: nothing moves and `done` runs at once. Main thread only.
inline constexpr float kBodyTweenTime = 0.2f;

// Stops the body's tweens and puts it back at the origin.
void PlaceBody(engine::SceneObject* body);
// From (0, -1500, 0) to the origin.
void SlideBodyIn(engine::SceneObject* body);
// To (0, -1500, 0).
void SlideBodyOut(engine::SceneObject* body, engine::Callback<> done);
// From scale 0.3 to 1.
void ScaleBodyIn(engine::SceneObject* body);
// To scale 0.3.
void ScaleBodyOut(engine::SceneObject* body, engine::Callback<> done);

}  // namespace screens
