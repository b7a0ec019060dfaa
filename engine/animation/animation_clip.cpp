/*
 * Reads animation clips from JSON and samples them at a given time. FromJson checks each field
 * before it reads it and gives up at the first bad one with an error text. ClipTime turns elapsed
 * seconds into a time within the clip, which is the time Sample expects. Sample relies on the key
 * order that FromJson enforces.
 */
#include "engine/animation/animation_clip.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

glm::vec3 ChildOffsetTrack::Sample(float time) const {
    if (keys.empty()) {
        return glm::vec3(0.0f);
    }
    if (time <= keys.front().time) {
        return keys.front().offset;
    }
    // Finds the first key at or after `time` and blends from the one before it: with keys at 0 and
    // 2, time 0.5 lies a quarter of the way. Two keys at the same time make a jump: the first
    // holds at that moment, and later times blend from the second.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            return span > 0 ? glm::mix(a.offset, b.offset, (time - a.time) / span) : b.offset;
        }
    }
    return keys.back().offset;
}

float ClipTime(float elapsed, float length, bool loop) {
    // Also keeps a zero length away from fmod, which would give NaN.
    if (length <= 0 || elapsed <= 0) {
        return 0;
    }
    if (loop) {
        // At 2.5 seconds a loop of length 1 is at 0.5; at exactly its length it is back at 0,
        // where an unlooped clip stays at the end.
        return std::fmod(elapsed, length);
    }
    return elapsed < length ? elapsed : length;
}

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string& error) {
    // The contains test must come first: [] with a missing key is undefined on a const json
    // object.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = "clip: \"name\" must be a string";
        return std::nullopt;
    }
    AnimationClip clip;
    clip.name = j["name"].get<std::string>();
    const std::string where = "clip '" + clip.name + "': ";
    if (!j.contains("length") || !j["length"].is_number() || j["length"].get<double>() < 0) {
        error = where + "\"length\" must be a number >= 0";
        return std::nullopt;
    }
    clip.length = j["length"].get<float>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = where + "\"loop\" must be true or false";
            return std::nullopt;
        }
        clip.loop = j["loop"].get<bool>();
    }
    if (j.contains("child_offset")) {
        const nlohmann::json& track = j["child_offset"];
        if (!track.is_object() || !track.contains("child") || !track["child"].is_string() ||
            !track.contains("keys") || !track["keys"].is_array()) {
            error = where + "\"child_offset\" needs \"child\" (text) and \"keys\" (a list)";
            return std::nullopt;
        }
        ChildOffsetTrack offsets;
        offsets.child = track["child"].get<std::string>();
        for (const nlohmann::json& key : track["keys"]) {
            bool numbers = key.is_array() && key.size() == 4;
            // Stops at the first entry that is no number, and does not index at all unless there
            // are four.
            for (size_t i = 0; numbers && i < 4; ++i) {
                numbers = key[i].is_number();
            }
            if (!numbers) {
                error = where + "each key of \"child_offset\" must be [time, x, y, z]";
                return std::nullopt;
            }
            ChildOffsetTrack::Key k{
                key[0].get<float>(),
                {key[1].get<float>(), key[2].get<float>(), key[3].get<float>()}};
            // Equal times are let through; only a step back in time is refused.
            if (!offsets.keys.empty() && k.time < offsets.keys.back().time) {
                error = where + "keys of \"child_offset\" must be in time order";
                return std::nullopt;
            }
            offsets.keys.push_back(k);
        }
        clip.child_offset = std::move(offsets);
    }
    return clip;
}

}  // namespace engine
