/*
 * Writes one error line for a callback that threw, leaving out the detail when there is no
 * message.
 */
#include "core/timers/guarded_call.h"

#include <string>

#include "engine/log.h"

namespace core {

void LogGuardedFailure(std::string_view caller, const char* what) {
    engine::log::Error(std::string(caller) + ": a timer callback failed" +
                       (what != nullptr ? std::string(": ") + what : std::string()));
}

}  // namespace core
