#include "core/dialogs/window_parts.h"

#include <charconv>

namespace core {

std::string FixedText(float value, int decimals) {
    // Room for the longest float (39 digits before the point) and any sensible decimals.
    char buffer[128];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace core
