#pragma once

#include "engine/component.h"

namespace core {

// The base of the small self-animating components, so that a UI or animation event can start
// and stop any of them alike. Both operations do nothing here. Main thread only.
class AnimationBase : public engine::Component {
  public:
    virtual void BeginPlay() {}
    virtual void Stop() {}
    // Call BeginPlay / Stop (for event bindings).
    void ExecuteBeginPlay() { BeginPlay(); }
    void ExecuteStop() { Stop(); }
};

// How AnimationMove and AnimationRotate repeat.
enum class AnimationStyle { Once = 0, Loop = 1, PingPong = 2 };

}  // namespace core
