#pragma once

#include <exception>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class SceneObject;

// Tracks which components have a hook or routine running right now, so that destroying one
// of them at once can be turned into a deferred destroy instead of freeing the code that runs.
// Also the one place where an exception escaping a hook is caught and logged. Main thread only.
class HookCalls {
  public:
    // Calls `fn` as a hook of `component` named `what`; an escaping exception is logged.
    template <class F>
    void Run(Component* component, std::string_view what, F&& fn) {
        running_.push_back(component);
        try {
            fn();
        } catch (...) {
            ReportException(component, what, std::current_exception());
        }
        running_.pop_back();
    }

    // True while a hook of `component` runs.
    bool IsRunning(const Component* component) const;
    // True while a hook of a component of `object` or of one of its descendants runs.
    bool TouchesSubtree(const SceneObject* object) const;

  private:
    static void ReportException(const Component* component, std::string_view what,
                                std::exception_ptr error);
    std::vector<Component*> running_;
};

}  // namespace engine
