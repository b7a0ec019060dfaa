#include "play/finish/finish_segment_controller.h"

namespace play {

FinishSegmentController::FinishSegmentController(engine::SceneObject*, engine::SceneObject*) {}

void FinishSegmentController::Update() {}

void FinishSegmentController::Clear() {}

void FinishSegmentController::Release() {}

float FinishSegmentController::GetEndRate() const {
    return 0.0f;
}

}  // namespace play
