#include "core/timers/guarded_call.h"

#include <exception>
#include <string>

#include "engine/log.h"

namespace core {

void CallGuarded(std::string_view caller, const Callback<>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        engine::log::Error(std::string(caller) + ": a timer callback failed: " + e.what());
    } catch (...) {
        engine::log::Error(std::string(caller) + ": a timer callback failed");
    }
}

}  // namespace core
