/*
 * Queues pointer steps and hands them out in batches, with Wait steps as the separators.
 */
#include "engine/ui/pointer.h"

#include <algorithm>

namespace engine::ui {

void Pointer::Wait(int frames) {
    // Wait(0) and negative counts still queue one step.
    for (int i = 0; i < std::max(frames, 1); ++i) {
        steps_.push_back({StepKind::Wait, {}});
    }
}

void Pointer::Tap(glm::vec2 screen) {
    Press(screen);
    Release();
}

void Pointer::Drag(glm::vec2 from, glm::vec2 to, int steps) {
    steps = std::max(steps, 1);
    Press(from);
    // Starting at 1 makes the last move land on `to`: four steps from x 0 to 100 go to 25, 50, 75
    // and 100, each after its own Wait.
    for (int i = 1; i <= steps; ++i) {
        Wait();
        MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    Wait();
    Release();
}

std::deque<Pointer::Step> Pointer::TakeDueSteps() {
    std::deque<Step> due;
    while (!steps_.empty()) {
        Step step = steps_.front();
        steps_.pop_front();
        // The Wait is taken off the queue but not returned, so the next call starts with the step
        // behind it.
        if (step.kind == StepKind::Wait) {
            break;
        }
        due.push_back(step);
    }
    return due;
}

}  // namespace engine::ui
