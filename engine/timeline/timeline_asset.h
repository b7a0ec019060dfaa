#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// An authored timeline: signals at times, camera shots naming the virtual camera they show,
// animation tracks (bound to an animator by the track's name) whose clips play animator
// states, and vibration clips. Times are seconds from the start. Immutable once built; share
// it between directors. Plain data.
struct TimelineAsset {
    struct Signal {
        double time = 0;
        std::string name;
    };
    struct CameraShot {
        double start = 0;
        double duration = 0;
        std::string camera;  // the shot's display name: the virtual camera's object name
    };
    struct AnimationClip {
        double start = 0;
        double duration = 0;
        std::string state;
    };
    struct AnimationTrack {
        std::string name;
        std::vector<AnimationClip> clips;
    };
    struct VibrationClip {
        double start = 0;
        double duration = 0;
        int amplitude = 20;
    };

    double duration = 0;            // the end of the last item unless authored longer
    std::vector<Signal> signals;    // by time
    std::vector<CameraShot> shots;  // by start
    std::vector<AnimationTrack> animation_tracks;
    std::vector<VibrationClip> vibrations;  // by start

    // Reads {"duration"?, "signals"?: [{"time", "name"}], "camera_shots"?: [{"start",
    // "duration", "camera"}], "animation_tracks"?: [{"name", "clips": [{"start", "duration",
    // "state"}]}], "vibrations"?: [{"start", "duration", "amplitude"?}]}. Items are sorted by
    // time (ties keep their order). Returns nothing and sets `error` (naming the item) for a
    // malformed timeline or a negative or non-numeric time.
    static std::optional<TimelineAsset> FromJson(const nlohmann::json& j, std::string& error);
};

}  // namespace engine
