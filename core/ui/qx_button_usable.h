#pragma once

namespace engine {
class SceneObject;
}

namespace core {

// Shows a button usable or not: its sprite (the first sprite below it, else its own) back on
// its atlas or gray, its first label's gradient on or off, and its collider enabled exactly
// when usable, so an unusable button takes no clicks. Nothing for a null object.
void SetUIButtonUsable(engine::SceneObject* btn, bool usable);

}  // namespace core
