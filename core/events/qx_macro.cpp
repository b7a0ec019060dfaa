/*
 * Converts event ids to their names and back through a table expanded from QX_MACRO_EVENTS. A
 * name's index equals its event's value, which the static_assert enforces at compile time, so
 * QxMacroName indexes directly while QxMacroFromName scans for the exact, case-sensitive spelling.
 */
#include "core/events/qx_macro.h"

#include <array>
#include <string>

namespace core {
namespace {

constexpr std::array<std::string_view, kQxMacroCount> kNames = {
#define QX_MACRO_NAME(name, value) #name,
    QX_MACRO_EVENTS(QX_MACRO_NAME)
#undef QX_MACRO_NAME
};

// The names are indexed by value, so the list must run 0, 1, 2, ... without gaps.
constexpr bool ListedInValueOrder() {
    // A list shorter than MAX leaves trailing zeros here, which fail the comparison below.
    constexpr std::array<int32_t, kQxMacroCount> values = {
#define QX_MACRO_VALUE(name, value) value,
        QX_MACRO_EVENTS(QX_MACRO_VALUE)
#undef QX_MACRO_VALUE
    };
    for (int32_t i = 0; i < kQxMacroCount; ++i) {
        if (values[i] != i) {
            return false;
        }
    }
    return true;
}
static_assert(ListedInValueOrder(), "QX_MACRO_EVENTS must list the values 0..MAX-1 in order");

}  // namespace

std::string QxMacroName(QxMacro event) {
    auto value = static_cast<int32_t>(event);
    // Guards the table index, as a cast can produce an id outside the enumeration.
    if (value >= 0 && value < kQxMacroCount) {
        return std::string(kNames[value]);
    }
    if (event == QxMacro::MAX) {
        return "MAX";
    }
    return std::to_string(value);
}

std::optional<QxMacro> QxMacroFromName(std::string_view name) {
    for (int32_t value = 0; value < kQxMacroCount; ++value) {
        if (kNames[value] == name) {
            return static_cast<QxMacro>(value);
        }
    }
    return std::nullopt;
}

}  // namespace core
