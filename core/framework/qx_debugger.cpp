/*
 * Passes diagnostic lines to one process-wide sink guarded by a mutex: the header's log calls end
 * in Write, which drops a line while no sink is set.
 */
#include "core/framework/qx_debugger.h"

#include "core/utils/qx_string_utils.h"

#include <mutex>
#include <utility>

#include "core/utils/qx_utils.h"

namespace core {
namespace {

std::mutex g_sink_mutex;
QxDebugger::Sink g_sink;

}  // namespace

std::string QxDebugger::GetLogStr(std::string_view log) {
    return std::string(log) + ", time: " + QxUtils::GetCurrTimeStr() + "\n";
}

QxDebugger::Sink QxDebugger::SetSink(Sink sink) {
    std::lock_guard lock(g_sink_mutex);
    // After the swap the parameter holds the previous sink, so a caller can keep the result and
    // install it again later.
    std::swap(g_sink, sink);
    return sink;
}

void QxDebugger::Write(Level level, std::string_view text) {
    std::lock_guard lock(g_sink_mutex);
    if (g_sink) {
        g_sink(Line{level, std::string(text)});
    }
}

bool QxDebugger::HasSink() {
    std::lock_guard lock(g_sink_mutex);
    return static_cast<bool>(g_sink);
}

std::string QxDebugger::Substitute(std::string_view format, const std::vector<std::string>& args) {
    return QxStringUtils::Format(format, args);
}

}  // namespace core
