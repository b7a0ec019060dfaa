/*
 * Slides an object's local position along a line from org to target. Awake records the home
 * position and the move, BeginPlay and RevertPlay choose the end, and MoveToward sets up the leg
 * that Update then steps. Awake must come first, since both ends are built from its values.
 */
#include "core/anim/animation_move.h"

#include <utility>

#include "engine/scene.h"
#include "engine/transform.h"

namespace core {

namespace {

// Positions closer than this count as equal.
bool Same(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace

void AnimationMove::Awake() {
    m_oriPos = transform().local_position();
    m_move = {moveX, moveY, moveZ};
}

void AnimationMove::BeginPlay() {
    MoveToward(m_oriPos + m_move);
}

void AnimationMove::RevertPlay() {
    MoveToward(m_oriPos);
}

void AnimationMove::MoveToward(const glm::vec3& to) {
    org = transform().local_position();
    target = to;
    SetEnabled(true);
    pingpongState = true;
    timeCount = 0;
    float full = glm::length(m_move);
    // Scales the time to the distance left: with a move of 10 and speed 4, starting 5 away takes 2
    // s. A zero move gives 0 and avoids the division.
    m_costTime = full > 0 ? glm::distance(target, org) / full * speed : 0;
}

void AnimationMove::Stop() {
    SetEnabled(false);
    transform().SetLocalPosition(m_oriPos);
}

void AnimationMove::Update() {
    engine::Transform& t = transform();
    if (Same(t.local_position(), target)) {
        return;
    }
    // The last 0.1 s is one jump to target, which also keeps a zero m_costTime out of the
    // division.
    if (timeCount < m_costTime - 0.1f) {
        t.SetLocalPosition(org + (target - org) * (timeCount / m_costTime));
        timeCount += static_cast<float>(scene().clock().delta_time);
        return;
    }
    t.SetLocalPosition(target);
    timeCount = 0;
    switch (animStype) {
        case Style::Once:
            break;
        case Style::Loop:
            t.SetLocalPosition(org);
            break;
        case Style::PingPong:
            // The first arrival swaps the ends for the way back; the second one stops.
            if (pingpongState) {
                std::swap(org, target);
                pingpongState = false;
            } else {
                Stop();
            }
            break;
    }
}

}  // namespace core
