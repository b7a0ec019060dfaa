/*
 * Makes TimelineDirector known to the component registry by name, with play_on_awake bound
 * straight to its field and "timeline" exchanged as a path, where setting it calls LoadAsset.
 */
#include "engine/register_components.h"
#include "engine/templates/component_registry.h"
#include "engine/timeline/timeline_director.h"

namespace engine {

void RegisterTimelineComponents(ComponentRegistry& registry) {
    registry.Register<TimelineDirector>("TimelineDirector")
        .Field("play_on_awake", &TimelineDirector::play_on_awake)
        .Accessor<std::string>(
            "timeline", [](const TimelineDirector& d) { return d.timeline_path; },
            [](TimelineDirector& d, std::string path) { d.LoadAsset(path); });
}

}  // namespace engine
