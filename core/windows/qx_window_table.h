#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// The templates of the normal and high layers, by window id: the resources-folder path, or ""
// for an id without one (opening it gives no window).
std::string_view QxWindowTemplatePath(int32_t wndID);
// The UI-bundle path of the two low-layer windows (ids 5 and 4), or "" for any other id.
std::string_view QxLowWindowBundlePath(int32_t wndID);
// True for the windows that hide the currency bar.
bool QxIsHideCurrencyBar(int32_t wndID);

}  // namespace core
