/*
 * Carries out the calls that reach past the component into its object and scene: activation
 * changes, routines and the class numbers behind type look-ups. Flags on the component decide
 * whether the scene is involved at all, so an unattached or torn-down one only has its enabled
 * flag changed.
 */
#include "engine/component.h"

#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace engine {

uint32_t Component::AssignTypeIndex() const {
    static std::mutex guard;
    static std::unordered_map<std::type_index, uint32_t> indices;
    const std::lock_guard<std::mutex> lock(guard);
    // The size is read before the insertion, so the first class gets 1 and the next 2, leaving 0
    // to mean not asked yet; a known class keeps its number. typeid sees the most derived class
    // only once construction is complete, and the result is cached for good.
    auto [at, added] = indices.try_emplace(std::type_index(typeid(*this)),
                                           static_cast<uint32_t>(indices.size() + 1));
    type_index_ = at->second;
    return type_index_;
}

Transform& Component::transform() const {
    return object_->transform();
}

Scene& Component::scene() const {
    return object_->scene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (object_ == nullptr || torn_down_) {
        return;
    }
    if (!enabled) {
        scene().Deactivate(this);
    } else if (awake_ && object_->active_in_hierarchy()) {
        scene().Activate(this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (object_ == nullptr || IsDestroying() || !object_->active_in_hierarchy()) {
        log::Error(
            "StartRoutine: the component is not attached to an active object; the "
            "routine does not run");
        return 0;
    }
    return scene().routines_.Start(*this, std::move(routine));
}

bool Component::StopRoutine(RoutineId id) {
    return object_ != nullptr && scene().routines_.Stop(*this, id);
}

void Component::StopAllRoutines() {
    if (object_ != nullptr && routine_count_ > 0) {
        scene().routines_.StopAll(*this);
    }
}

}  // namespace engine
