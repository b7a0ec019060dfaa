#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
}

namespace screens {

// One invited user's row: the user, an active or inactive mark and a background on every
// second row. Children CodeLabel, Bg, ActiveState and UnActiveState are found when it wakes.
// Main thread only.
class InviteNotesItem : public engine::Component {
  public:
    engine::Handle<engine::ui::Label> CodeLabel;
    engine::Handle<engine::SceneObject> Bg;
    engine::Handle<engine::SceneObject> ActiveState;
    engine::Handle<engine::SceneObject> UnActiveState;

    // The background shows for an odd `index`.
    void Init(const std::string& user, bool isActive, int32_t index);

  private:
    void Awake() override;
};

}  // namespace screens
