/*
 * Provides the MD5 name, the screen-shape factor and the money text; ToBack parses its input and
 * leaves the formatting to ToMoneyText.
 */
#include <charconv>
#include <cmath>

#include "core/utils/qx_md5.h"
#include "core/utils/qx_utils.h"

namespace core {

ScreenAspect QxUtils::m_staScreenAspect = ScreenAspect::E_16_9;

std::string QxUtils::GetMD5(std::string_view text) {
    return Md5Name(text);
}

float QxUtils::GetScreenAspect() {
    switch (m_staScreenAspect) {
        case ScreenAspect::E_4_3:
            // 16/9 divided by 4/3 is 1.3333; the other cases follow alike.
            return 1.3333333f;
        case ScreenAspect::E_3_2:
            return 1.1851851f;
        case ScreenAspect::E_16_10:
            return 1.1111112f;
        default:
            return 1.0f;
    }
}

std::string QxUtils::ToBack(std::string_view text) {
    return ToMoneyText(ParseFloat(text));
}

std::string QxUtils::ToMoneyText(double value) {
    if (!std::isfinite(value)) {
        return "0.00";
    }
    // The largest double has 309 digits before the point, so sign, point and decimals still fit.
    char buffer[400];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (error != std::errc()) {
        return "0.00";
    }
    std::string result(buffer, end);
    // Small negatives such as -0.001 round to "-0.00".
    return result == "-0.00" ? "0.00" : result;
}

}  // namespace core
