/*
 * Steps the scene's tweens once a frame and ends them, either when their time is up or on request.
 * Callbacks may add or kill tweens in the middle of a pass, so a tween is ended by setting
 * `dead_`, and entries leave the list only when no pass is running. Advance and End both finish a
 * tween through Complete.
 */
#include "engine/tween/tween_runner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_service.h"

namespace engine {

std::shared_ptr<TweenRunner> TweenRunner::Of(Scene& scene) {
    return SceneServiceOf<TweenRunner>(scene);
}

void TweenRunner::InstallHooks(const std::shared_ptr<TweenRunner>& self) {
    // Handles made by Add get this weak reference, and Kill through a handle needs it, so it has
    // to be set before the first Add.
    self_ = self;
    scene_.AddHook(FramePhase::Tweens, [self] { self->Advance(self->scene_.clock().delta_time); });
}

TweenHandle TweenRunner::Add(std::shared_ptr<Tween> tween) {
    std::weak_ptr<Tween> weak = tween;
    tweens_.push_back(std::move(tween));
    return TweenHandle(std::move(weak), self_);
}

void TweenRunner::Advance(double seconds) {
    advancing_ = true;
    // The count is fixed before the loop, which leaves tweens added by callbacks for the next
    // frame. The pointer is copied because such an addition can move the vector's storage.
    for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];  // a callback may add tweens
        if (t->dead_) {
            continue;
        }
        if (!t->apply_.IsAlive()) {
            t->dead_ = true;  // its target is gone
            continue;
        }
        t->elapsed_ += seconds;
        double run = t->elapsed_ - t->delay_;
        if (run < -kTimeEpsilon) {
            continue;
        }
        if (!t->started_) {
            t->started_ = true;
            t->begin_();
        }
        double length = t->duration_;
        bool done = t->loops_ >= 0 && (length <= 0 || run >= length * t->loops_ - kTimeEpsilon);
        double cycle = 0;
        double progress = 1;
        if (done) {
            cycle = t->loops_ - 1;
        } else {
            // For a duration of 2 and run = 5, cycle is 2 and progress (5 - 4) / 2 = 0.5. The
            // epsilon can round up to a cycle that has not quite begun, hence the max with 0.
            cycle = std::floor((run + kTimeEpsilon) / length);
            progress = std::max(0.0, run - cycle * length) / length;
        }
        if (t->loop_type_ == LoopType::Yoyo && std::fmod(cycle, 2.0) >= 1.0) {
            progress = 1 - progress;
        }
        t->Apply(Evaluate(t->ease_, static_cast<float>(progress)));
        if (done) {
            Complete(*t);
        }
    }
    advancing_ = false;
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->dead_; });
}

void TweenRunner::Complete(Tween& tween) {
    // Marked dead before the callback runs, so a Kill from inside it returns false and cannot
    // complete the tween twice.
    tween.dead_ = true;
    Callback<> callback = std::exchange(tween.on_complete_, {});
    try {
        callback();
    } catch (const std::exception& e) {
        log::Error(std::string("exception in a tween's completion callback: ") + e.what());
    } catch (...) {
        log::Error("exception in a tween's completion callback");
    }
}

bool TweenRunner::End(Tween& tween, bool complete) {
    if (tween.dead_) {
        return false;
    }
    if (complete && tween.apply_.IsAlive()) {
        if (!tween.started_) {
            tween.started_ = true;
            tween.begin_();
        }
        // An even number of Yoyo cycles finishes at the start value; an endless Yoyo has no last
        // cycle and gets the end value.
        bool back = tween.loop_type_ == LoopType::Yoyo && tween.loops_ > 0 && tween.loops_ % 2 == 0;
        tween.Apply(Evaluate(tween.ease_, back ? 0.0f : 1.0f));
        Complete(tween);
    } else {
        tween.dead_ = true;
    }
    if (!advancing_) {
        std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->dead_; });
    }
    return true;
}

int TweenRunner::KillTarget(const void* target, bool complete) {
    // Collected first because End may erase from `tweens_` and run callbacks. A tween that such a
    // callback has already killed is not counted.
    std::vector<std::shared_ptr<Tween>> hit;
    for (const auto& t : tweens_) {
        if (!t->dead_ && t->target_ == target) {
            hit.push_back(t);
        }
    }
    int killed = 0;
    for (const auto& t : hit) {
        killed += End(*t, complete) ? 1 : 0;
    }
    return killed;
}

int TweenRunner::KillAll(bool complete) {
    std::vector<std::shared_ptr<Tween>> all = tweens_;  // callbacks may add or kill tweens
    int killed = 0;
    for (const auto& t : all) {
        killed += End(*t, complete) ? 1 : 0;
    }
    return killed;
}

int TweenRunner::ActiveCount() const {
    int n = 0;
    for (const auto& t : tweens_) {
        n += t->dead_ ? 0 : 1;
    }
    return n;
}

}  // namespace engine
