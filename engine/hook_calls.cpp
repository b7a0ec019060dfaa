/*
 * Answers questions about the stack of components whose hooks are running and turns an exception
 * escaping one into a log line.
 */
#include "engine/hook_calls.h"

#include <algorithm>
#include <string>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/scene_object.h"

namespace engine {

bool HookCalls::IsRunning(const Component* component) const {
    return std::find(running_.begin(), running_.end(), component) != running_.end();
}

bool HookCalls::TouchesSubtree(const SceneObject* object) const {
    for (const Component* c : running_) {
        // The climb starts at the component's own object, so a hook on a child counts for the
        // child, its parent and every ancestor above.
        for (const SceneObject* o = &c->object(); o != nullptr; o = o->parent()) {
            if (o == object) {
                return true;
            }
        }
    }
    return false;
}

void HookCalls::ReportException(const Component* component, std::string_view what,
                                std::exception_ptr error) {
    std::string text =
        "exception in " + std::string(what) + " of '" + component->object().name() + "'";
    // Rethrowing recovers the exception's type; one not derived from std::exception is logged
    // without further detail.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text += std::string(": ") + e.what();
    } catch (...) {
    }
    log::Error(text);
}

}  // namespace engine
