#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "core/windows/qx_window_id.h"

namespace engine {
class SceneObject;
}

namespace core {

// The widget at `path` ("Buttons/OkBtn") below the window of `id`: the normal layer's window
// first, then the high layer's, then the low layer's. nullptr when there is no such window,
// widget or window manager.
engine::SceneObject* QxFindWindowWidget(QxWindowID id, std::string_view path);
// Queues a headless tap on that widget through the window manager's UI camera, played in the
// next frame's input phase like a finger's. Returns false when the widget is missing or cannot
// be touched (inactive, no enabled collider, covered).
bool QxTapWindowWidget(QxWindowID id, std::string_view path);
// Queues a headless drag of that widget by `screen_delta` pixels over `frames` frames.
bool QxDragWindowWidget(QxWindowID id, std::string_view path, glm::vec2 screen_delta, int frames);

}  // namespace core
