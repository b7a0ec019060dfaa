#pragma once

#include "core/anim/animation_base.h"
#include "engine/handle.h"

namespace engine {
class LegacyAnimation;
}

namespace core {

// Starts and stops the default clip of a legacy clip player, for UI or animation events.
// `Clip` defaults to the player on the same object (templates cannot name another); without
// one both operations do nothing. Main thread only.
class AnimationPlayClip : public AnimationBase {
  public:
    engine::Handle<engine::LegacyAnimation> Clip;

    // Stops every clip of `Clip` and plays its default clip, when it has one.
    void BeginPlay() override;
    // Stops every clip; the next play starts from the clip's first frame.
    void Stop() override;

  private:
    void Awake() override;
};

}  // namespace core
