/*
 * Plays a host from tables filled in by the caller. Each call is recorded first and only then
 * answered, so calls that fail appear in the list too.
 */
#include "engine/host/scripted_host.h"

#include <algorithm>

namespace engine::host {
namespace {

template <class Map>
auto Answer(const Map& answers, std::string_view method)
    -> std::optional<typename Map::mapped_type> {
    // The maps' std::less<> lets the view be looked up without building a string.
    if (auto it = answers.find(method); it != answers.end()) {
        return it->second;
    }
    return std::nullopt;
}

}  // namespace

bool ScriptedHost::Record(std::string_view method, std::optional<std::string_view> arg) {
    std::string call(method);
    if (arg) {
        call.append("(").append(*arg).append(")");
    }
    calls.push_back(std::move(call));
    // Only the bare name is compared, so a failing method fails for every argument.
    return std::find(failing.begin(), failing.end(), method) == failing.end();
}

bool ScriptedHost::Call(std::string_view method, std::optional<std::string_view> arg) {
    // Succeeds only for a method listed as void and not as failing; text or number answers
    // scripted for it do not count here.
    return Record(method, arg) &&
           std::find(void_methods.begin(), void_methods.end(), method) != void_methods.end();
}

std::optional<std::string> ScriptedHost::CallText(std::string_view method,
                                                  std::optional<std::string_view> arg) {
    return Record(method, arg) ? Answer(text_answers, method) : std::nullopt;
}

std::optional<int32_t> ScriptedHost::CallInt(std::string_view method) {
    return Record(method, {}) ? Answer(int_answers, method) : std::nullopt;
}

std::optional<bool> ScriptedHost::CallBool(std::string_view method) {
    return Record(method, {}) ? Answer(bool_answers, method) : std::nullopt;
}

std::optional<std::vector<uint8_t>> ScriptedHost::CallBytes(std::string_view method,
                                                            std::string_view arg) {
    return Record(method, arg) ? Answer(byte_answers, method) : std::nullopt;
}

bool ScriptedHost::VibrateOnce(int32_t milliseconds, int32_t amplitude) {
    // VibrateOnce with 50 and 128 is recorded as "VibrateOnce(50,128)". It needs no scripted
    // answer and succeeds unless listed as failing.
    return Record("VibrateOnce", std::to_string(milliseconds) + "," + std::to_string(amplitude));
}

bool ScriptedHost::VibrateWaveform(const std::vector<int64_t>& timings) {
    std::string list;
    for (int64_t t : timings) {
        if (!list.empty()) {
            list += ',';
        }
        list += std::to_string(t);
    }
    // Timings 0, 100, 50 give "VibrateWaveform(0,100,50)"; an empty list still counts as an
    // argument and gives "VibrateWaveform()".
    return Record("VibrateWaveform", list);
}

}  // namespace engine::host
