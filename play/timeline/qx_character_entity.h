#pragma once

#include <string_view>

#include "core/events/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/templates/object_ref.h"
#include "engine/timeline/timeline_director.h"

namespace engine {
class SceneObject;
}

namespace play {

// The component on a player's weapon model that stages its finishing attack: when it wakes it
// binds the timeline of the director on its object to the running scene (camera shots to the
// level's virtual cameras by name, animation tracks to the animator of the scene object named
// like the track), plays it on request and answers the timeline's signals "OnFly", "OnVibrate"
// and "OnContinueHurtEff". Main thread only.
class QxCharacterEntity : public engine::Component, public engine::TimelineSignalListener {
  public:
    // The director on the same object, taken when the component wakes.
    engine::Handle<engine::TimelineDirector> m_playableDir;
    // Holds the particle systems of the hurt-effect hook; may be unset.
    engine::ObjectRef<> m_hurtEffGo;
    core::Callback<> HurtCallback;
    // Called by the fly hook; set by the player before the normal-boss finishing attack.
    core::Callback<> FlyCallback;

    // Plays the director's timeline from its current time; with a callback, calls it once the
    // timeline's duration has passed in real time (unless this component is destroyed first).
    void PlayTimeline(const core::Callback<>& callback = {});

    // The timeline's hooks. OnFly stops the director, then calls FlyCallback when set.
    void OnFly();
    // A long vibration.
    void OnVibrate();
    // Plays every particle system under m_hurtEffGo, then calls HurtCallback when set.
    void OnContinueHurtEff();

  private:
    void Awake() override;
    void OnTimelineSignal(std::string_view name) override;
    void BindTracks(engine::TimelineDirector& director);
    engine::Routine CallAfter(double seconds, core::Callback<> callback);
};

}  // namespace play
