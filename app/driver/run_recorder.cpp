/*
 * Counts broadcasts and tracks the ids of open windows, writing both to the trace if there is one.
 * Broadcasts and frame ends both compare the current windows with the list from the last look. The
 * constructor puts the recorder in place as observer and the destructor restores the one before
 * it, so nested recorders must go in reverse order of creation.
 */
#include "app/driver/run_recorder.h"

#include <algorithm>

#include "core/windows/qx_base_window.h"
#include "core/windows/qx_window_pointer.h"
#include "engine/clock.h"

namespace app {

RunRecorder::RunRecorder(TraceWriter* trace)
    : trace_(trace), counts_(static_cast<size_t>(core::kQxMacroCount), 0) {
    previous_ = core::Messenger::SetObserver(this);
}

RunRecorder::~RunRecorder() {
    core::Messenger::SetObserver(previous_);
}

int64_t RunRecorder::frame() const {
    return clock_ != nullptr ? clock_->frame_count : 0;
}

double RunRecorder::time() const {
    return clock_ != nullptr ? clock_->time : 0;
}

int64_t RunRecorder::Count(core::QxMacro event) const {
    const auto value = static_cast<size_t>(event);
    return value < counts_.size() ? counts_[value] : 0;
}

bool RunRecorder::IsOpen(int32_t id) const {
    return std::find(open_.begin(), open_.end(), id) != open_.end();
}

void RunRecorder::OnBroadcast(core::QxMacro event, const std::vector<core::BusArg>& args) {
    // Comes first so that a window opened before this broadcast is also traced before it.
    CheckWindows();
    const auto value = static_cast<size_t>(event);
    if (value < counts_.size()) {
        ++counts_[value];
    }
    if (trace_ != nullptr) {
        trace_->Event(frame(), time(), core::QxMacroName(event), static_cast<int32_t>(event), args);
    }
    listener_(event);
}

void RunRecorder::CheckWindows() {
    std::vector<int32_t> now;
    for (core::QxBaseWindow* window : core::QxOpenWindows()) {
        // Windows sharing an id count once, so closing one of two writes nothing.
        if (std::find(now.begin(), now.end(), window->m_wndID) == now.end()) {
            now.push_back(window->m_wndID);
        }
    }
    if (now == open_) {
        return;
    }
    if (trace_ != nullptr) {
        // IsOpen reads open_, so the old list must stay until both loops are done.
        for (int32_t id : open_) {
            if (std::find(now.begin(), now.end(), id) == now.end()) {
                trace_->Window(frame(), time(), id, false);
            }
        }
        for (int32_t id : now) {
            if (!IsOpen(id)) {
                trace_->Window(frame(), time(), id, true);
            }
        }
    }
    open_ = std::move(now);
}

}  // namespace app
