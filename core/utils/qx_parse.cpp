/*
 * Turns configuration text into numbers, booleans, vectors and colours. Numbers are trimmed, lose
 * a leading "+" and must then be consumed whole by from_chars. Vectors and colours are split by
 * Parts first, and each part goes through Float.
 */
#include "core/utils/qx_parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>
#include <vector>

namespace core::parse {
namespace {

// A fixed set of characters, because std::isspace would depend on the process locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// from_chars takes "-" but not "+"; a "+" is allowed when a digit or "." follows it.
std::string_view DropPlus(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

// " +42 " is trimmed to "+42", then cut to "42" and read as 42. A number beyond the range of T is
// reported by from_chars as an error and gives 0.
template <class T>
T Integer(std::string_view text) {
    text = DropPlus(Trim(text));
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    return value;
}

// Returns nothing for malformed text, so IsColor can tell it from a real 0. The isfinite check is
// needed because from_chars also accepts "inf" and "nan".
template <class T>
std::optional<T> TryFloating(std::string_view text) {
    text = DropPlus(Trim(text));
    T value{};
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

template <class T>
T Floating(std::string_view text) {
    return TryFloating<T>(text).value_or(T{});
}

// The loop runs one past the end so that the last part is closed without a separator: "1,,2" gives
// "1" and "2". The parts point into `text` and are valid only as long as its characters are.
std::vector<std::string_view> Parts(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == ';') {
            if (i > start) {
                parts.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

int32_t Int(std::string_view text) {
    return Integer<int32_t>(text);
}
int64_t Long(std::string_view text) {
    return Integer<int64_t>(text);
}
float Float(std::string_view text) {
    return Floating<float>(text);
}
double Double(std::string_view text) {
    return Floating<double>(text);
}
bool Bool(std::string_view text) {
    // No trimming here, unlike the numbers: " true" and "True" are both false.
    return text == "true" || text == "1";
}

glm::vec3 Vector3(std::string_view text) {
    auto parts = Parts(text);
    if (parts.size() != 3) {
        return glm::vec3(0.0f);
    }
    // Only the number of parts is checked above; a malformed part counts as 0, so "1,x,3" gives
    // (1, 0, 3).
    return {Float(parts[0]), Float(parts[1]), Float(parts[2])};
}

glm::vec2 Vector2(std::string_view text) {
    auto parts = Parts(text);
    if (parts.size() != 2) {
        return glm::vec2(0.0f);
    }
    return {Float(parts[0]), Float(parts[1])};
}

glm::vec4 Color(std::string_view text) {
    auto parts = Parts(text);
    if (parts.size() != 3) {
        return {0.0f, 0.0f, 0.0f, 1.0f};
    }
    // "255,51,0" gives (1, 0.2, 0, 1).
    return {Float(parts[0]) / 255.0f, Float(parts[1]) / 255.0f, Float(parts[2]) / 255.0f, 1.0f};
}

// Stricter than Color, which reads "1,x,3" with 0 for the bad part; here that text is false.
bool IsColor(std::string_view text) {
    auto parts = Parts(text);
    return parts.size() == 3 && std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
               return TryFloating<float>(part).has_value();
           });
}

}  // namespace core::parse
