/*
 * Formats byte counts for the update panel, counting in whole tenths so that rounding happens
 * once: -1.25 becomes -13 tenths and prints as "-1.3".
 */
#include "net/download/size_text.h"

#include <cmath>

namespace net {

std::string OneDecimalText(double value) {
    const auto tenths = static_cast<int64_t>(std::round(value * 10));  // half away from zero
    if (tenths == 0) {
        return "";
    }
    const int64_t magnitude = tenths < 0 ? -tenths : tenths;
    std::string text = tenths < 0 ? "-" : "";
    if (magnitude >= 10) {
        text += std::to_string(magnitude / 10);
    }
    if (magnitude % 10 != 0) {
        text += "." + std::to_string(magnitude % 10);
    }
    return text;
}

std::string PackSizeText(int64_t received, int64_t size) {
    // The size picks the unit for both numbers; 1,048,575 bytes still counts in K and prints as
    // "1024K".
    const bool megabytes = size > 0xFFFFF;
    const double unit = megabytes ? 1048576.0 : 1024.0;
    const char* suffix = megabytes ? "M" : "K";
    return OneDecimalText(static_cast<double>(received) / unit) + suffix + "/" +
           OneDecimalText(static_cast<double>(size) / unit) + suffix;
}

}  // namespace net
