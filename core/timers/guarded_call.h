#pragma once

#include <exception>
#include <string_view>

#include "core/events/callback.h"

namespace core {

// Writes the failure of a callback that `caller` called to the engine log; `what` may be null.
void LogGuardedFailure(std::string_view caller, const char* what);

// Calls `callback` with `args`; an exception it throws is written to the engine log as coming
// from `caller` instead of passing on, so the caller's other callbacks still run.
template <class... Args>
void CallGuarded(std::string_view caller, const Callback<Args...>& callback, Args... args) {
    try {
        callback(args...);
    } catch (const std::exception& e) {
        LogGuardedFailure(caller, e.what());
    } catch (...) {
        LogGuardedFailure(caller, nullptr);
    }
}

}  // namespace core
