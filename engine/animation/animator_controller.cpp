/*
 * Finds states and clips by name and builds a controller from parsed JSON. The sections are read
 * in a fixed order, clips, then states, then the default state, because each is checked against
 * the one before. The first failure ends the build with an empty result, so a caller never
 * receives a half-filled table.
 */
#include "engine/animation/animator_controller.h"

#include <nlohmann/json.hpp>

namespace engine {

// Scans in list order, so the first of several equal names wins; FromJson does not reject repeats.
// The pointer leads into the vector and is valid only while that vector is unchanged.
const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
    for (const State& s : states) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const AnimationClip& c : clips) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

std::optional<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                               std::string& error) {
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array()) {
        error = "animator controller: \"clips\" must be a list";
        return std::nullopt;
    }
    AnimatorController controller;
    for (const nlohmann::json& c : j["clips"]) {
        auto clip = AnimationClip::FromJson(c, error);
        if (!clip) {
            return std::nullopt;
        }
        controller.clips.push_back(std::move(*clip));
    }
    // Only a missing key makes states out of the clips: clips "idle" and "run" then give states
    // "idle" and "run" at speed 1. An empty list is taken as written and leaves the controller
    // with no states.
    if (!j.contains("states")) {
        for (const AnimationClip& clip : controller.clips) {
            controller.states.push_back({clip.name, clip.name, 1});
        }
    } else if (!j["states"].is_array()) {
        error = "animator controller: \"states\" must be a list";
        return std::nullopt;
    } else {
        for (const nlohmann::json& s : j["states"]) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                error = "animator state: \"name\" must be a string";
                return std::nullopt;
            }
            // The second field presets the clip to the state's own name, so {"name": "run"} plays
            // clip "run", while {"name": "sprint", "clip": "run", "speed": 2} plays "run" twice as
            // fast.
            State state{s["name"].get<std::string>(), s["name"].get<std::string>(), 1};
            if (s.contains("clip")) {
                if (!s["clip"].is_string()) {
                    error = "animator state '" + state.name + "': \"clip\" must be a string";
                    return std::nullopt;
                }
                state.clip = s["clip"].get<std::string>();
            }
            if (s.contains("speed")) {
                if (!s["speed"].is_number()) {
                    error = "animator state '" + state.name + "': \"speed\" must be a number";
                    return std::nullopt;
                }
                state.speed = s["speed"].get<float>();
            }
            // Placed after the optional "clip" is read, so that it tests a defaulted name as well
            // as a given one.
            if (controller.FindClip(state.clip) == nullptr) {
                error = "animator state '" + state.name + "': no clip '" + state.clip + "'";
                return std::nullopt;
            }
            controller.states.push_back(std::move(state));
        }
    }
    if (j.contains("default_state")) {
        // The type test must come first, since get<std::string>() throws on a value that is not a
        // string.
        if (!j["default_state"].is_string() ||
            controller.FindState(j["default_state"].get<std::string>()) == nullptr) {
            error = "animator controller: \"default_state\" must name a state";
            return std::nullopt;
        }
        controller.default_state = j["default_state"].get<std::string>();
    }
    return controller;
}

}  // namespace engine
