#include "core/framework/qx_debugger.h"

#include <charconv>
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
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        size_t close = format[i] == '{' ? format.find('}', i) : std::string_view::npos;
        size_t index = 0;
        if (close != std::string_view::npos) {
            const char* first = format.data() + i + 1;
            const char* last = format.data() + close;
            auto [ptr, ec] = std::from_chars(first, last, index);
            if (ec == std::errc() && ptr == last && first != last && index < args.size()) {
                out += args[index];
                i = close + 1;
                continue;
            }
        }
        out += format[i++];
    }
    return out;
}

}  // namespace core
