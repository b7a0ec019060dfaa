#pragma once

#include <string_view>

#include "core/events/callback.h"

namespace core {

// Calls `callback`; an exception it throws is written to the engine log as coming from
// `caller` instead of passing on, so the caller's other callbacks still run.
void CallGuarded(std::string_view caller, const Callback<>& callback);

}  // namespace core
