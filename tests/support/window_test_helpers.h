#pragma once

#include <cstdint>
#include <string>

#include "core/windows/qx_ui_window_mgr.h"
#include "core/windows/qx_window_pointer.h"
#include "engine/scene_object.h"
#include "engine/ui/label.h"
#include "engine/virtual_clock_driver.h"

// What the window tests ask of the screen, the way a player sees it.
namespace window_test {

// True while the high-layer window `id` exists and is shown.
inline bool Shown(core::QxUIWindowMgr& mgr, core::QxWindowID id) {
    core::QxBaseWindow* w = mgr.GetHighPriorityWindow(id);
    return w != nullptr && w->object().active_in_hierarchy();
}

// The text of the label at `path` under window `id`, or "<none>".
inline std::string Text(core::QxWindowID id, const char* path) {
    engine::SceneObject* o = core::QxFindWindowWidget(id, path);
    auto* label = o != nullptr ? o->GetComponent<engine::ui::Label>() : nullptr;
    return label != nullptr ? label->text() : "<none>";
}

// Taps the widget and plays the frame that delivers the tap; false when nothing was there.
inline bool Tap(engine::VirtualClockDriver& driver, core::QxWindowID id, const char* path) {
    bool queued = core::QxTapWindowWidget(id, path);
    driver.Step();
    return queued;
}

// Plays `s` seconds of 0.02-second frames.
inline void RunSeconds(engine::VirtualClockDriver& driver, double s) {
    driver.Run(static_cast<int64_t>(s / 0.02 + 0.5));
}

}  // namespace window_test
