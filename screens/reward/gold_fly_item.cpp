/*
 * Moves one coin through a chain in which each leg's completion starts the next: DoFly, Recoil,
 * Stagger, Land. The values given to DoFly stay in members because the later legs read them.
 */
#include "screens/reward/gold_fly_item.h"

#include <utility>

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/sprite.h"

namespace screens {

namespace {

constexpr float kLegTime = 0.3f;
constexpr float kRecoilDistance = 20.0f;
constexpr double kStaggerStep = 0.02;

}  // namespace

void GoldFlyItem::Awake() {
    m_goldIcon = engine::HandleOf(object().GetComponent<engine::ui::Sprite>());
    // Read before a flight moves the coin; afterwards the layout position could not be recovered.
    m_diffusePos = transform().local_position();
}

void GoldFlyItem::DoFly(glm::vec3 startPos, glm::vec3 endPos, int32_t index,
                        engine::Callback<> callback) {
    // A flight is either moving or waiting, so both are stopped; a leftover would continue the old
    // chain with the new values.
    engine::tween::Kill(scene(), &object());
    StopRoutine(m_wait);
    m_wait = 0;
    m_startPos = startPos;
    m_endPos = endPos;
    m_index = index;
    m_finishCallback = std::move(callback);
    SetIconShown(true);
    transform().SetLocalPosition(glm::vec3(0.0f));
    engine::tween::LocalMove(object(), m_diffusePos, kLegTime)
        .OnComplete({this, &GoldFlyItem::Recoil});
}

void GoldFlyItem::Recoil() {
    const glm::vec3 away = m_diffusePos - m_startPos;
    // A spot on the start point has no direction to recoil from.
    const glm::vec3 d = glm::length(away) > 0.0f ? glm::normalize(away) : glm::vec3(0.0f);
    // With the spot at (100, 0, 0) and the start point at the origin, the coin moves back to (80,
    // 0, 0).
    engine::tween::LocalMove(object(), transform().local_position() - kRecoilDistance * d, kLegTime)
        .OnComplete({this, &GoldFlyItem::Stagger});
}

void GoldFlyItem::Stagger() {
    // The lambda captures nothing and takes its values as parameters, which the coroutine copies;
    // captures would die with the temporary lambda before the wait ends. Index 5 waits 0.1 s.
    m_wait = StartRoutine([](GoldFlyItem* self, double wait) -> engine::Routine {
        co_await engine::WaitRealSeconds(wait);
        self->m_wait = 0;
        engine::tween::LocalMove(self->object(), self->m_endPos, kLegTime)
            .OnComplete({self, &GoldFlyItem::Land});
    }(this, kStaggerStep * m_index));
}

void GoldFlyItem::Land() {
    SetIconShown(false);
    m_finishCallback();
}

void GoldFlyItem::SetIconShown(bool shown) {
    if (engine::ui::Sprite* icon = m_goldIcon.Get()) {
        icon->SetEnabled(shown);
    }
}

}  // namespace screens
