#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/animation/animator_controller.h"
#include "engine/callback.h"
#include "engine/component.h"

namespace engine {

// Plays the states of an AnimatorController on its object, on scaled frame time: one current
// state whose time runs at speed x the state's speed, an optional cross-fade from the state
// before, and the clip's child offset applied to the named child (its rest position plus the
// sampled offset; the child goes back to rest when a clip without its track plays). Headless
// it is exact bookkeeping. Main thread only.
class Animator : public Component {
  public:
    using EndCallback = Callback<>;

    // The resource path of the controller a template named (see LoadController).
    std::string controller_path;

    // Reads the controller JSON at the resource path `path` into a controller and shares it.
    // Returns false, logs the reason and keeps the current controller when it is missing or
    // malformed.
    bool LoadController(std::string_view path);

    // Shares `controller` (may be null: nothing plays). Stops the current state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Plays `state` from its start. `on_end`, when given, is called once when the state's time
    // reaches its clip's length (the end of the first pass for a loop) unless another Play or
    // CrossFade comes first. Returns false, logs a warning and changes nothing when the
    // controller has no such state.
    bool Play(std::string_view state, EndCallback on_end = {});
    // As Play, blending from the current state over `normalized_duration` x the new clip's
    // length. The new state is current at once.
    bool CrossFade(std::string_view state, float normalized_duration, EndCallback on_end = {});

    // The playback speed; negative values count as 0.
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }

    // The current state ("" before the first play), its seconds played and its place in the
    // clip as a share of the clip length (may exceed 1 for a loop: 2.5 is halfway into the
    // third pass).
    const std::string& current_state() const { return state_; }
    float state_time() const { return elapsed_; }
    float normalized_time() const;
    bool IsInTransition() const { return fade_duration_ > 0 && fade_elapsed_ < fade_duration_; }
    const std::string& previous_state() const { return previous_; }

    // The length of the controller's first clip named `clip` (a clip name, not a state name),
    // or 0 when there is none.
    float ClipLength(std::string_view clip) const;

  private:
    void Start() override;
    void Update() override;
    bool Begin(std::string_view state, float fade, EndCallback on_end);
    void ApplyPose();

    std::shared_ptr<const AnimatorController> controller_;
    std::string state_;
    std::string previous_;
    const AnimationClip* clip_ = nullptr;
    float state_speed_ = 1;
    float speed_ = 1;
    float elapsed_ = 0;
    float fade_duration_ = 0;
    float fade_elapsed_ = 0;
    EndCallback on_end_;
    std::map<std::string, glm::vec3, std::less<>> rest_positions_;  // driven children
};

}  // namespace engine
