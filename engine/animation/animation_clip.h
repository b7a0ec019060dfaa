#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

// A child's local position offset over a clip, sampled linearly between keys and held
// before the first and after the last. Plain data.
struct ChildOffsetTrack {
    struct Key {
        float time = 0;
        glm::vec3 offset{0.0f};
    };
    std::string child;      // path below the animated object: "a/b"
    std::vector<Key> keys;  // by rising time

    glm::vec3 Sample(float time) const;
};

// One animation clip as data: a name, a length in seconds, a loop flag and optionally a
// child offset track. Headless there is nothing else to play. Plain data.
struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::optional<ChildOffsetTrack> child_offset;

    // Reads {"name", "length", "loop"?, "child_offset"?: {"child", "keys": [[t, x, y, z], ...]}}.
    // Returns nothing and sets `error` (naming the field) for a malformed clip: a missing name,
    // a negative or non-numeric length, keys that are not four numbers or not in time order.
    static std::optional<AnimationClip> FromJson(const nlohmann::json& j, std::string& error);
};

// Local time within a clip of `length` after `elapsed` seconds: wrapped for a loop, held at
// the end otherwise.
float ClipTime(float elapsed, float length, bool loop);

}  // namespace engine
