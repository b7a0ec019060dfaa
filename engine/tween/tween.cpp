/*
 * Builds tweens and carries out the calls made through handles. Each call goes through Live, so it
 * changes a tween that is still running and otherwise does nothing. The runner reads the settings
 * afresh on every advance, so a change takes effect at the next one.
 */
#include "engine/tween/tween.h"

#include "engine/tween/tween_runner.h"

namespace engine {

Tween::Tween(const void* target, float duration, Callback<> begin, Callback<float> apply,
             float from, float to)
    : target_(target),
      duration_(duration > 0 ? duration : 0),
      from_(from),
      to_(to),
      begin_(std::move(begin)),
      apply_(std::move(apply)) {}

std::shared_ptr<Tween> TweenHandle::Live() const {
    auto tween = tween_.lock();
    // A tween that ended during an advance stays in the runner's list until the pass is over, so a
    // successful lock alone does not mean it is running.
    return tween != nullptr && !tween->dead_ ? tween : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto t = Live()) {
        t->ease_ = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (auto t = Live()) {
        t->loops_ = count == 0 ? 1 : (count < 0 ? -1 : count);
        t->loop_type_ = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto t = Live()) {
        t->delay_ = seconds > 0 ? seconds : 0;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(Callback<> callback) {
    if (auto t = Live()) {
        t->on_complete_ = std::move(callback);
    }
    return *this;
}

bool TweenHandle::IsActive() const {
    return Live() != nullptr;
}

bool TweenHandle::Kill(bool complete) {
    auto t = Live();
    auto runner = runner_.lock();
    return t != nullptr && runner != nullptr && runner->End(*t, complete);
}

}  // namespace engine
