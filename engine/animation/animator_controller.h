#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/animation_clip.h"

namespace engine {

// A state-and-clip table authored as data: the clips, and the states that play them.
// Immutable once built; share it between animators. Plain data.
struct AnimatorController {
    struct State {
        std::string name;
        std::string clip;  // name of a clip of the controller
        float speed = 1;   // multiplies the animator's speed
    };
    std::vector<AnimationClip> clips;
    std::vector<State> states;
    std::string default_state;  // played when the animator starts; "" for none

    // The state or clip of that name, or nullptr.
    const State* FindState(std::string_view name) const;
    const AnimationClip* FindClip(std::string_view name) const;

    // Reads {"clips": [...], "states"?: [{"name", "clip"?, "speed"?}], "default_state"?}.
    // A state without "clip" plays the clip of its own name; without "states" every clip is a
    // state of its name. Returns nothing and sets `error` for a malformed table, a state whose
    // clip does not exist, or a default state that does not exist.
    static std::optional<AnimatorController> FromJson(const nlohmann::json& j, std::string& error);
};

}  // namespace engine
