#pragma once

#include <cstdint>
#include <deque>

#include <glm/glm.hpp>

namespace engine::ui {

// The headless pointer: a script of presses, moves, releases and frame waits that the UI
// camera plays in the input phase of the coming frames, exactly as a finger's events would be
// played. Steps up to the next wait run in one frame. Owned by its UiCamera; main thread only.
class Pointer {
  public:
    enum class StepKind { Press, Move, Release, Wait };
    struct Step {
        StepKind kind;
        glm::vec2 position{0.0f};
    };

    // Touches down at a screen point (pixels, origin bottom-left).
    void Press(glm::vec2 screen) { steps_.push_back({StepKind::Press, screen}); }
    // Moves the touch to a screen point; past the drag threshold it drags the pressed object.
    void MoveTo(glm::vec2 screen) { steps_.push_back({StepKind::Move, screen}); }
    // Lifts the touch; a release on the pressed object without a drag is a click.
    void Release() { steps_.push_back({StepKind::Release, {}}); }
    // Later steps run `frames` frames later (at least one).
    void Wait(int frames = 1);
    // Press and release at one point, in one frame.
    void Tap(glm::vec2 screen);
    // Press at `from`, then one move per frame over `steps` frames to `to`, then release.
    void Drag(glm::vec2 from, glm::vec2 to, int steps);

    // True when no step is waiting to run.
    bool Idle() const { return steps_.empty(); }
    // Removes and returns the steps due this frame (used by the UI camera).
    std::deque<Step> TakeDueSteps();

  private:
    std::deque<Step> steps_;
};

}  // namespace engine::ui
