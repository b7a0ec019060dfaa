/*
 * Names scene objects for bus watchers here, where the engine types are complete; the header only
 * declares them.
 */
#include "core/events/bus_args.h"

#include "engine/scene_object.h"
#include "engine/transform.h"

namespace core {

std::string DescribeBusObject(const engine::SceneObject& object) {
    return object.name();
}

std::string DescribeBusObject(const engine::Transform& transform) {
    return transform.object().name();
}

}  // namespace core
