/*
 * Turns a JSON document into a TimelineAsset, checking each field before it is stored. FromJson
 * reads the signals, camera shots, animation tracks and vibrations in turn through the small
 * readers above it, and the first bad field ends the whole read with an error. While reading it
 * tracks the latest end of any item, which becomes the least duration the timeline can have.
 * Sorting comes at the end, except for the clips of a track, which are sorted as soon as the track
 * is read.
 */
#include "engine/timeline/timeline_asset.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Reads a time or length field (a finite number >= 0).
bool ReadSeconds(const nlohmann::json& item, const char* key, double& out, std::string& error,
                 const std::string& where) {
    // The key is tested first because operator[] on a const JSON object must not be given a
    // missing key. `out` is written only on success.
    if (!item.contains(key) || !item[key].is_number() || !std::isfinite(item[key].get<double>()) ||
        item[key].get<double>() < 0) {
        error = where + ": \"" + key + "\" must be a number >= 0";
        return false;
    }
    out = item[key].get<double>();
    return true;
}

// An empty string is accepted; only a missing key or another type fails.
bool ReadText(const nlohmann::json& item, const char* key, std::string& out, std::string& error,
              const std::string& where) {
    if (!item.contains(key) || !item[key].is_string()) {
        error = where + ": \"" + key + "\" must be a string";
        return false;
    }
    out = item[key].get<std::string>();
    return true;
}

// The list under `key` (absent: empty); false when it is there but no list of objects.
bool ListOf(const nlohmann::json& j, const char* key, const nlohmann::json*& list,
            std::string& error) {
    // Static, because `list` still points at it after the return. Otherwise `list` points into
    // `j`, which must stay alive while the list is read.
    static const nlohmann::json empty = nlohmann::json::array();
    list = &empty;
    if (!j.contains(key)) {
        return true;
    }
    // Checking the elements here lets the callers look up keys in each item without testing its
    // type again.
    if (!j[key].is_array() ||
        !std::all_of(j[key].begin(), j[key].end(), [](const auto& e) { return e.is_object(); })) {
        error = std::string("timeline: \"") + key + "\" must be a list of objects";
        return false;
    }
    list = &j[key];
    return true;
}

// Stability shows in playback: of two shots with the same start, the one written later stays
// later, and the director prefers the later one.
template <class T, class Key>
void SortBy(std::vector<T>& items, Key key) {
    std::stable_sort(items.begin(), items.end(),
                     [key](const T& a, const T& b) { return key(a) < key(b); });
}

}  // namespace

// `error` is written only on failure. The numbers in it count from 0 in the document's order, not
// in the sorted order of the result.
std::optional<TimelineAsset> TimelineAsset::FromJson(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "timeline: must be an object";
        return std::nullopt;
    }
    TimelineAsset t;
    // The latest end seen so far; a signal has no length, so it counts with its time alone.
    double end = 0;
    const nlohmann::json* list = nullptr;
    if (!ListOf(j, "signals", list, error)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = "signal " + std::to_string(i);
        Signal s;
        if (!ReadSeconds((*list)[i], "time", s.time, error, where) ||
            !ReadText((*list)[i], "name", s.name, error, where)) {
            return std::nullopt;
        }
        end = std::max(end, s.time);
        t.signals.push_back(std::move(s));
    }
    if (!ListOf(j, "camera_shots", list, error)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = "camera shot " + std::to_string(i);
        CameraShot s;
        if (!ReadSeconds((*list)[i], "start", s.start, error, where) ||
            !ReadSeconds((*list)[i], "duration", s.duration, error, where) ||
            !ReadText((*list)[i], "camera", s.camera, error, where)) {
            return std::nullopt;
        }
        // A shot starting at 2 with duration 3 pushes the end to at least 5.
        end = std::max(end, s.start + s.duration);
        t.shots.push_back(std::move(s));
    }
    if (!ListOf(j, "animation_tracks", list, error)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = "animation track " + std::to_string(i);
        AnimationTrack track;
        const nlohmann::json* clips = nullptr;
        // A track without "clips" is valid and simply has none, but its name is required because
        // animators are bound by it.
        if (!ReadText((*list)[i], "name", track.name, error, where) ||
            !ListOf((*list)[i], "clips", clips, error)) {
            return std::nullopt;
        }
        for (size_t k = 0; k < clips->size(); ++k) {
            const std::string clip_where = where + " clip " + std::to_string(k);
            AnimationClip c;
            if (!ReadSeconds((*clips)[k], "start", c.start, error, clip_where) ||
                !ReadSeconds((*clips)[k], "duration", c.duration, error, clip_where) ||
                !ReadText((*clips)[k], "state", c.state, error, clip_where)) {
                return std::nullopt;
            }
            end = std::max(end, c.start + c.duration);
            track.clips.push_back(std::move(c));
        }
        // Only the clips are sorted by time; the tracks themselves keep the document's order.
        SortBy(track.clips, [](const AnimationClip& c) { return c.start; });
        t.animation_tracks.push_back(std::move(track));
    }
    if (!ListOf(j, "vibrations", list, error)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string where = "vibration " + std::to_string(i);
        VibrationClip v;
        const nlohmann::json& item = (*list)[i];
        if (!ReadSeconds(item, "start", v.start, error, where) ||
            !ReadSeconds(item, "duration", v.duration, error, where)) {
            return std::nullopt;
        }
        // Left out, the amplitude keeps the struct's default of 20.
        if (item.contains("amplitude")) {
            // The JSON library stores 20.0 as a floating-point number, so it is refused just like
            // 20.5.
            if (!item["amplitude"].is_number_integer() ||
                item["amplitude"].get<int64_t>() < std::numeric_limits<int>::min() ||
                item["amplitude"].get<int64_t>() > std::numeric_limits<int>::max()) {
                error = where + ": \"amplitude\" must be a whole number";
                return std::nullopt;
            }
            v.amplitude = item["amplitude"].get<int>();
        }
        end = std::max(end, v.start + v.duration);
        t.vibrations.push_back(v);
    }
    t.duration = end;
    if (j.contains("duration")) {
        double authored = 0;
        if (!ReadSeconds(j, "duration", authored, error, "timeline")) {
            return std::nullopt;
        }
        // An authored duration can lengthen the timeline but not cut items off: with items ending
        // at 5, an authored 8 gives 8 and an authored 3 gives 5.
        t.duration = std::max(end, authored);
    }
    SortBy(t.signals, [](const Signal& s) { return s.time; });
    // Shot indexes taken by the director's BindShot and ShotCamera refer to this sorted order.
    SortBy(t.shots, [](const CameraShot& s) { return s.start; });
    SortBy(t.vibrations, [](const VibrationClip& v) { return v.start; });
    return t;
}

}  // namespace engine
