/*
 * Builds the ready-made tweens for objects, materials and plain values. Most go through Track,
 * which pairs a function that reads the current value with one that writes a blend, and hands the
 * tween to the scene's runner through Make. The runner calls the reader once when the delay is
 * over and the writer on each advance after that. The target value is fixed when the tween is
 * made; the start value, except in Value, is not.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tween_runner.h"

namespace engine::tween {

namespace {

TweenHandle Make(Scene& scene, std::shared_ptr<Tween> tween) {
    auto runner = TweenRunner::Of(scene);
    return runner != nullptr ? runner->Add(std::move(tween)) : TweenHandle();
}

// A tween of one value of `target`, a scene object or a component, which owns its callbacks:
// `read` gives the start value when the tween starts, `write` sets a blend, `mix` blends start
// and end.
template <class V, class Target, class Read, class Write, class Mix>
TweenHandle Track(Scene& scene, Target& target, V to, float duration, Read read, Write write,
                  Mix mix) {
    // Shared by both callbacks: `begin` stores the start value here and `apply` blends from it.
    // The runner calls `begin` before the first `apply`, even when a waiting tween is killed with
    // `complete`, so the initial `to` is only a placeholder.
    auto from = std::make_shared<V>(to);
    Target* t = &target;
    Callback<> begin(t, [t, from, read] { *from = read(*t); });
    Callback<float> apply(t, [t, from, to, write, mix](float f) { write(*t, mix(*from, to, f)); });
    // The tween keeps its default range of 0 to 1, so `apply` receives the eased factor itself.
    return Make(scene, std::make_shared<Tween>(t, duration, begin, apply));
}

// Not clamped, so curves that overshoot carry through: from 0 to 10, a factor of 1.1 gives 11.
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float f) {
    return a + (b - a) * f;
}
glm::vec4 Lerp4(const glm::vec4& a, const glm::vec4& b, float f) {
    return a + (b - a) * f;
}
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float f) {
    return glm::slerp(a, b, f);
}

// Takes plain function pointers, so the lambdas passed in must not capture anything.
TweenHandle ObjectVec(SceneObject& object, const glm::vec3& to, float duration,
                      glm::vec3 (*read)(SceneObject&), void (*write)(SceneObject&, glm::vec3)) {
    return Track(object.scene(), object, to, duration, read, write, Lerp);
}

TweenHandle ObjectQuat(SceneObject& object, const glm::quat& to, float duration,
                       glm::quat (*read)(SceneObject&), void (*write)(SceneObject&, glm::quat)) {
    // Slerp works on unit quaternions, so a target of another length is normalised first.
    return Track(object.scene(), object, glm::normalize(to), duration, read, write, Slerp);
}

glm::quat WorldRotation(SceneObject& o) {
    return o.transform().Rotation();
}
void SetWorldRotation(SceneObject& o, glm::quat r) {
    o.transform().SetRotation(r);
}

// Asks the renderer for its material at every read and write instead of holding on to one. Alpha
// is blended along with the colour.
TweenHandle RendererColor(Renderer& renderer, int property, const glm::vec4& to, float duration) {
    return Track(
        renderer.scene(), renderer, to, duration,
        [property](Renderer& r) { return r.material().GetColor(property); },
        [property](Renderer& r, glm::vec4 c) { r.material().SetColor(property, c); }, Lerp4);
}

// The point a fraction `f` of the way along the straight segments from `start` through
// `points`, measured by length.
glm::vec3 PointAlong(const glm::vec3& start, const std::vector<glm::vec3>& points, float f) {
    float total = 0;
    glm::vec3 from = start;
    for (const glm::vec3& p : points) {
        total += glm::distance(from, p);
        from = p;
    }
    // Covers a path without length and lands exactly on the last point at the end. Because of this
    // and the max with 0 below, an overshooting curve does not leave the path.
    if (points.empty() || total <= 0 || f >= 1) {
        return points.empty() ? start : points.back();
    }
    // From (0,0,0) through (3,0,0) and (3,1,0) the total is 4. A fraction of 0.875 leaves 3.5 to
    // go: the first segment uses up 3, and the remaining 0.5 gives (3,0.5,0).
    float left = std::max(f, 0.0f) * total;
    from = start;
    for (const glm::vec3& p : points) {
        const float length = glm::distance(from, p);
        // A repeated point makes a segment of length 0, which is skipped to avoid dividing by it.
        if (left <= length && length > 0) {
            return from + (p - from) * (left / length);
        }
        left -= length;
        from = p;
    }
    // Reached when rounding leaves a little distance over after the last segment.
    return points.back();
}

}  // namespace

TweenHandle Value(Scene& scene, float from, float to, float duration, Callback<float> setter) {
    if (!setter.IsAlive()) {
        return {};
    }
    // Read before the setter is moved into the tween. Both ends of the range are given, so there
    // is no start value to read and `begin` stays empty.
    const void* owner = setter.owner();
    return Make(
        scene, std::make_shared<Tween>(owner, duration, Callback<>(), std::move(setter), from, to));
}

// Start and end are world points and each step sets the world position; with LocalMove the object
// goes along with a moving parent instead.
TweenHandle Move(SceneObject& object, const glm::vec3& to, float duration) {
    return ObjectVec(
        object, to, duration, [](SceneObject& o) { return o.transform().Position(); },
        [](SceneObject& o, glm::vec3 p) { o.transform().SetPosition(p); });
}

TweenHandle LocalMove(SceneObject& object, const glm::vec3& to, float duration) {
    return ObjectVec(
        object, to, duration, [](SceneObject& o) { return o.transform().local_position(); },
        [](SceneObject& o, glm::vec3 p) { o.transform().SetLocalPosition(p); });
}

TweenHandle Path(SceneObject& object, std::vector<glm::vec3> points, float duration) {
    // Has to come before `points` is moved into the lambda. Track needs an end value, but the
    // blend ignores it and works from the points.
    const glm::vec3 end = points.empty() ? object.transform().Position() : points.back();
    auto along = [points = std::move(points)](const glm::vec3& start, const glm::vec3&, float f) {
        return PointAlong(start, points, f);
    };
    return Track(
        object.scene(), object, end, duration,
        [](SceneObject& o) { return o.transform().Position(); },
        [](SceneObject& o, glm::vec3 p) { o.transform().SetPosition(p); }, along);
}

TweenHandle Rotate(SceneObject& object, const glm::quat& to, float duration) {
    return ObjectQuat(object, to, duration, WorldRotation, SetWorldRotation);
}

TweenHandle Rotate(SceneObject& object, const glm::vec3& euler_degrees, float duration) {
    // A quaternion keeps the final orientation, not the number of turns: from no rotation, 270
    // degrees about y turns 90 degrees the other way, and 360 does not turn at all.
    return Rotate(object, glm::quat(glm::radians(euler_degrees)), duration);
}

TweenHandle LocalRotate(SceneObject& object, const glm::quat& to, float duration) {
    return ObjectQuat(
        object, to, duration, [](SceneObject& o) { return o.transform().local_rotation(); },
        [](SceneObject& o, glm::quat r) { o.transform().SetLocalRotation(r); });
}

TweenHandle Scale(SceneObject& object, const glm::vec3& to, float duration) {
    return ObjectVec(
        object, to, duration, [](SceneObject& o) { return o.transform().local_scale(); },
        [](SceneObject& o, glm::vec3 s) { o.transform().SetLocalScale(s); });
}

TweenHandle ScaleFrom(SceneObject& object, const glm::vec3& from, float duration) {
    // The current scale must be read before it is overwritten. If another scale tween is under
    // way, the scale it has reached becomes the target.
    glm::vec3 to = object.transform().local_scale();
    object.transform().SetLocalScale(from);
    return Scale(object, to, duration);
}

TweenHandle LookAt(SceneObject& object, const glm::vec3& point, float duration,
                   const glm::vec3& up) {
    // The target rotation is worked out once, from where the object is now; it does not follow if
    // the object or the point moves later.
    glm::vec3 direction = point - object.transform().Position();
    glm::quat to = object.transform().Rotation();
    // Too short a direction cannot be normalised, so the present rotation stays the target.
    if (glm::length(direction) > 1e-6f) {
        direction = glm::normalize(direction);
        // An up axis along the direction has no defined roll: pick another.
        glm::vec3 safe_up =
            std::abs(glm::dot(direction, glm::normalize(up))) > 0.9999f ? glm::vec3(0, 0, 1) : up;
        // The left-handed form puts +z along the direction, matching Transform::Forward.
        to = glm::quatLookAtLH(direction, safe_up);
    }
    return ObjectQuat(object, to, duration, WorldRotation, SetWorldRotation);
}

TweenHandle Color(Renderer& renderer, const glm::vec4& to, float duration) {
    return RendererColor(renderer, PropertyToId(Material::kMainColor), to, duration);
}

TweenHandle MaterialColor(Renderer& renderer, std::string_view property, const glm::vec4& to,
                          float duration) {
    return RendererColor(renderer, PropertyToId(property), to, duration);
}

TweenHandle MaterialFloat(Renderer& renderer, std::string_view property, float to, float duration) {
    // The name is turned into its id once, so the callbacks use only the id.
    int id = PropertyToId(property);
    return Track(
        renderer.scene(), renderer, to, duration,
        [id](Renderer& r) { return r.material().GetFloat(id); },
        [id](Renderer& r, float v) { r.material().SetFloat(id, v); },
        [](float a, float b, float f) { return a + (b - a) * f; });
}

// Matches by address alone, so `target` has to be the pointer the tween was made with; it is not
// dereferenced.
int Kill(Scene& scene, const void* target, bool complete) {
    auto runner = TweenRunner::Of(scene);
    return runner != nullptr ? runner->KillTarget(target, complete) : 0;
}

int KillAll(Scene& scene, bool complete) {
    auto runner = TweenRunner::Of(scene);
    return runner != nullptr ? runner->KillAll(complete) : 0;
}

}  // namespace engine::tween
