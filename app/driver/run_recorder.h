#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/driver/trace_writer.h"
#include "core/events/messenger.h"
#include "engine/callback.h"

namespace engine {
struct Clock;
}

namespace app {

// Watches a headless run: while it lives it is the bus's observer and counts every broadcast
// by event, tells an optional listener, keeps the set of open windows (core::QxOpenWindows)
// and, with a trace writer, writes each broadcast and each window opened or closed. Windows are
// looked at before every broadcast is written and after every frame (Frame). Create it before
// the session boots to see the broadcasts of start-up. Main thread only.
class RunRecorder : public core::BroadcastObserver {
  public:
    // `trace` may be nullptr (no trace); it must outlive the recorder.
    explicit RunRecorder(TraceWriter* trace);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The clock whose frame and time stamp the trace (none: frame 0, time 0).
    void SetClock(const engine::Clock* clock) { clock_ = clock; }
    // Called with each event after it is counted and written, before its listeners run.
    void SetListener(engine::Callback<core::QxMacro> listener) { listener_ = std::move(listener); }

    // After each frame: notes the windows that opened or closed in it.
    void Frame() { CheckWindows(); }
    // How many times `event` was broadcast since the recorder was made.
    int64_t Count(core::QxMacro event) const;
    // Every count, indexed by event value.
    const std::vector<int64_t>& Counts() const { return counts_; }
    // True when the window of `id` is open (as of the last look).
    bool IsOpen(int32_t id) const;

    // The current stamp.
    int64_t frame() const;
    double time() const;
    TraceWriter* trace() const { return trace_; }

    void OnBroadcast(core::QxMacro event, const std::vector<core::BusArg>& args) override;

  private:
    void CheckWindows();

    TraceWriter* trace_;
    const engine::Clock* clock_ = nullptr;
    core::BroadcastObserver* previous_ = nullptr;
    engine::Callback<core::QxMacro> listener_;
    std::vector<int64_t> counts_;
    std::vector<int32_t> open_;  // ids, top first
};

}  // namespace app
