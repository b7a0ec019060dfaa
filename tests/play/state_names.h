#pragma once

#include <string>

#include "play/state_machine/act_state_type.h"

namespace play_test {

// The member name of a state type ("Battle"), for traces.
inline std::string StateName(play::ActStateType type) {
    for (const auto& [name, value] : core::QxEnumNames<play::ActStateType>::kNames) {
        if (value == type) {
            return std::string(name);
        }
    }
    return "?";
}

}  // namespace play_test
