#pragma once

#include "engine/callback.h"

namespace core {

// The bus, the timers and the dialogs name the engine's owner-aware callback as core::Callback.
using engine::Callback;

}  // namespace core
