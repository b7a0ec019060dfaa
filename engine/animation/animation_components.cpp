/*
 * Registers the Animator and LegacyAnimation components with the fields a template can set. Some
 * are plain members; the controller and the clip list go through accessors, because setting a
 * controller loads it and clips need their own JSON conversion.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/legacy_animation.h"
#include "engine/register_components.h"
#include "engine/templates/component_registry.h"

namespace engine {
namespace {

// The template form of a legacy animation's clips: an array of clip objects.
struct ClipList {
    // Wrapped in a type of its own so that the JSON library finds the from_json and to_json below
    // by argument-dependent lookup.
    std::vector<AnimationClip> clips;
};

// Throws json::other_error naming the clip when one is malformed, so the template is refused.
void from_json(const nlohmann::json& j, ClipList& list) {
    if (!j.is_array()) {
        throw nlohmann::json::other_error::create(501, "clips must be an array", &j);
    }
    list.clips.clear();
    for (const nlohmann::json& item : j) {
        std::string error;
        std::optional<AnimationClip> clip = AnimationClip::FromJson(item, error);
        if (!clip) {
            throw nlohmann::json::other_error::create(501, "clip: " + error, &item);
        }
        list.clips.push_back(std::move(*clip));
    }
}

void to_json(nlohmann::json& j, const ClipList& list) {
    // Starts as an array so that an empty list is written as [] and not as null.
    j = nlohmann::json::array();
    for (const AnimationClip& clip : list.clips) {
        j.push_back({{"name", clip.name}, {"length", clip.length}, {"loop", clip.loop}});
    }
}

}  // namespace

void RegisterAnimationComponents(ComponentRegistry& registry) {
    // The setter drops LoadController's result: a path that fails to load is still what the getter
    // returns.
    registry.Register<Animator>("Animator")
        .Accessor<std::string>(
            "controller", [](const Animator& a) { return a.controller_path; },
            [](Animator& a, std::string path) { a.LoadController(path); });
    registry.Register<LegacyAnimation>("LegacyAnimation")
        .Accessor<ClipList>(
            "clips", [](const LegacyAnimation& a) { return ClipList{a.clips}; },
            [](LegacyAnimation& a, ClipList list) { a.clips = std::move(list.clips); })
        .Field("default_clip", &LegacyAnimation::default_clip)
        .Field("play_automatically", &LegacyAnimation::play_automatically);
}

}  // namespace engine
