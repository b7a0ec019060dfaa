#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/windows/qx_window_id.h"

namespace engine {
class SceneObject;
}

namespace core {

class QxBaseWindow;

// The windows a player can see or uncover, top first: the shown windows of the high layer
// (the one placed last first), then the normal layer's stack from its top (covered windows
// included: they are still open), then the shown windows of the low layer. Empty without a
// window manager.
std::vector<QxBaseWindow*> QxOpenWindows();
// The open window of `id` (as QxOpenWindows counts them), or nullptr.
QxBaseWindow* QxOpenWindow(int32_t id);

// A widget below `root` by the name a script gives it: a path of names
// ("Buttons/ClaimBtn", looked up as SceneObject::FindChild does), or a bare name, found
// anywhere below `root`: the first shown object of that name depth first, else the first
// hidden one. nullptr when there is none.
engine::SceneObject* QxFindWidgetBelow(const engine::SceneObject& root, std::string_view widget);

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
