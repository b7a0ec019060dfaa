#pragma once

#include <cstdint>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

namespace screens {

// One chest of the chest draw. Its parts: "LockGo" (the closed chest), "UnLockGo" (the chest
// opening), "IconSprite" (what it holds, named by the item id) and "GoldTag/GoldLabel" (the
// gems it holds). A tap on its own object opens it once, unless it is locked: the screen's
// input is blocked for the 0.3 s of real time the opening takes, then the content shows and
// the callback hears (item id, amount, is target). Main thread only.
class LotteryDrawItem : public engine::Component {
  public:
    engine::Handle<engine::SceneObject> LockGo;
    engine::Handle<engine::SceneObject> UnLockGo;
    engine::Handle<engine::ui::Sprite> IconSprite;
    engine::Handle<engine::ui::Label> GoldLabel;
    engine::Callback<int32_t, int32_t, bool> m_clickCallback;
    int32_t m_Amount = 0;
    int32_t m_itemId = 0;
    // Taps are ignored while set.
    bool Lock = false;
    bool m_isClick = false;
    bool m_isTarget = false;

    // Makes the chest a closed one holding `itemId` (the gem id for gems) and `amount`.
    void Init(int32_t itemId, int32_t amount, bool isTarget,
              engine::Callback<int32_t, int32_t, bool> clickBack);
    // The tap on the chest.
    void OnClick(engine::SceneObject* go);
    bool IsOpening() const { return m_opening != 0; }

  private:
    void Awake() override;
    void OnDestroy() override;
    engine::Routine Open();
    engine::SceneObject* GemTag() const;

    engine::RoutineId m_opening = 0;
};

}  // namespace screens
