/*
 * Moves or scales a window body between its resting state and an off state. Each function first
 * stops the tweens already running on the body, so two of them never drive it at once. The "in"
 * functions jump to the off state before they start, while the "out" functions leave from wherever
 * the body is and hand `done` to the tween's end.
 */
#include "screens/common/body_tweens.h"

#include <glm/glm.hpp>

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"

namespace screens {

namespace {

constexpr glm::vec3 kBelow{0.0f, -1500.0f, 0.0f};
constexpr glm::vec3 kSmall{0.3f, 0.3f, 0.3f};

}  // namespace

void PlaceBody(engine::SceneObject* body) {
    if (body != nullptr) {
        // Stopped first, since a slide still running would move the body away from the origin
        // again.
        engine::tween::Kill(body->scene(), body);
        body->transform().SetLocalPosition(glm::vec3(0.0f));
    }
}

void SlideBodyIn(engine::SceneObject* body) {
    if (body == nullptr) {
        return;
    }
    engine::tween::Kill(body->scene(), body);
    body->transform().SetLocalPosition(kBelow);
    engine::tween::LocalMove(*body, glm::vec3(0.0f), kBodyTweenTime);
}

void SlideBodyOut(engine::SceneObject* body, engine::Callback<> done) {
    if (body == nullptr) {
        // Called even without a body, so a window that closes through `done` still closes.
        done();
        return;
    }
    engine::tween::Kill(body->scene(), body);
    engine::tween::LocalMove(*body, kBelow, kBodyTweenTime).OnComplete(std::move(done));
}

void ScaleBodyIn(engine::SceneObject* body) {
    if (body == nullptr) {
        return;
    }
    engine::tween::Kill(body->scene(), body);
    body->transform().SetLocalScale(kSmall);
    engine::tween::Scale(*body, glm::vec3(1.0f), kBodyTweenTime);
}

void ScaleBodyOut(engine::SceneObject* body, engine::Callback<> done) {
    if (body == nullptr) {
        done();
        return;
    }
    engine::tween::Kill(body->scene(), body);
    engine::tween::Scale(*body, kSmall, kBodyTweenTime).OnComplete(std::move(done));
}

}  // namespace screens
