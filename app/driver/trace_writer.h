#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/events/bus_args.h"

namespace app {

// Writes the trace of a headless run as JSON Lines, one object a line, each flushed at once so
// that a run that crashes leaves the trace up to that point:
//   {"frame":N,"t":SECONDS,"event":"NAME","id":N,"args":[...]}    one bus broadcast
//   {"frame":N,"t":SECONDS,"window":ID,"open":true|false}         a window opened or closed
//   {"frame":N,"t":SECONDS,"line":L,"note":"..."}                  a script's remark
//   {"frame":N,"t":SECONDS,"line":L,"failed":"COMMAND","why":"..."}  the failing command
//   {"frame":N,"t":SECONDS,"sound":"CLIP","loop":true|false}         a sound started
//   {"frame":N,"t":SECONDS,"sound":"CLIP","stop":true}               a sound stopped
// `frame` is the frame the line happened in (0 before the first), `t` the virtual time in
// seconds. Main thread only; the stream must outlive the writer.
class TraceWriter {
  public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}

    void Event(int64_t frame, double t, const std::string& name, int32_t id,
               const std::vector<core::BusArg>& args);
    void Window(int64_t frame, double t, int32_t id, bool open);
    void Note(int64_t frame, double t, int line, const std::string& note);
    void Failure(int64_t frame, double t, int line, const std::string& command,
                 const std::string& why);
    void Sound(int64_t frame, double t, const std::string& clip, bool loop, bool stopped);

  private:
    std::ostream& out_;
};

}  // namespace app
