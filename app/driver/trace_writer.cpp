/*
 * Builds each trace line as an ordered JSON object and writes it through one function. Stamp
 * starts the object with frame and time, the public method adds its own fields, and Put serialises
 * it to the stream. Nothing is kept between calls, so lines stand in call order.
 */
#include "app/driver/trace_writer.h"

#include <cmath>
#include <variant>

#include <nlohmann/json.hpp>

namespace app {
namespace {

using nlohmann::ordered_json;

// Virtual time in whole microseconds, so 60 frames of 0.02 s read 1.2, not 1.2000000000000002.
double Rounded(double t) {
    return std::round(t * 1e6) / 1e6;
}

// The frame must go in first: the ordered object keeps insertion order, and IsEarlierTrace knows a
// trace by this opening.
ordered_json Stamp(int64_t frame, double t) {
    ordered_json line;
    line["frame"] = frame;
    line["t"] = Rounded(t);
    return line;
}

ordered_json Json(const core::BusArg& arg) {
    return std::visit(
        [](const auto& v) -> ordered_json {
            // The empty alternative holds no value to convert, so it is written as null.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
                return nullptr;
            } else {
                return v;
            }
        },
        arg);
}

// The dump has no indentation and escapes newlines inside texts, so each object stays on one line.
void Put(std::ostream& out, const ordered_json& line) {
    // Texts from the game may hold bytes that are no UTF-8; they are replaced, not thrown on.
    out << line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    out.flush();
}

}  // namespace

void TraceWriter::Event(int64_t frame, double t, const std::string& name, int32_t id,
                        const std::vector<core::BusArg>& args) {
    ordered_json line = Stamp(frame, t);
    line["event"] = name;
    line["id"] = id;
    // Made an array from the start, so a broadcast without arguments reads [] and not null.
    ordered_json list = ordered_json::array();
    for (const core::BusArg& arg : args) {
        list.push_back(Json(arg));
    }
    line["args"] = std::move(list);
    Put(out_, line);
}

void TraceWriter::Window(int64_t frame, double t, int32_t id, bool open) {
    ordered_json line = Stamp(frame, t);
    line["window"] = id;
    line["open"] = open;
    Put(out_, line);
}

void TraceWriter::Note(int64_t frame, double t, int line_number, const std::string& note) {
    ordered_json line = Stamp(frame, t);
    line["line"] = line_number;
    line["note"] = note;
    Put(out_, line);
}

void TraceWriter::Failure(int64_t frame, double t, int line_number, const std::string& command,
                          const std::string& why) {
    ordered_json line = Stamp(frame, t);
    line["line"] = line_number;
    line["failed"] = command;
    line["why"] = why;
    Put(out_, line);
}

void TraceWriter::Sound(int64_t frame, double t, const std::string& clip, bool loop, bool stopped) {
    ordered_json line = Stamp(frame, t);
    line["sound"] = clip;
    // A stop line has no loop field; the loop argument is ignored then.
    if (stopped) {
        line["stop"] = true;
    } else {
        line["loop"] = loop;
    }
    Put(out_, line);
}

}  // namespace app
