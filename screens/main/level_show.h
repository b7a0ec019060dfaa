#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "local_data.h"

namespace engine {
class SceneObject;
namespace ui {
class Label;
class Sprite;
}  // namespace ui
}  // namespace engine

namespace screens {

// One cell of the main window's level strip: a box level shows the box, a big-boss level the
// boss picture, a normal level its number on a passed or coming background; the current
// level's cell is drawn at 1.5 times its size. Children found when it wakes: ItemBg (Sprite),
// LvLabel (Label), BoxIcon. Main thread only.
class LevelShowItem : public engine::Component {
  public:
    static constexpr float kCurrentScale = 1.5f;

    engine::Handle<engine::ui::Sprite> ItemBg;
    engine::Handle<engine::ui::Label> LvLabel;
    engine::Handle<engine::SceneObject> BoxIcon;

    // Shows `lvInfo` against the saved level; a row of kind Empty leaves the cell as it was.
    void Init(const LocalDataProto::QxLocalLevelInfo& lvInfo);

  private:
    void Awake() override;
};

// The strip of five levels around the saved one: its cells are the LevelShowItem components
// directly under its object, in child order. Main thread only.
class LevelShow : public engine::Component {
  public:
    std::vector<engine::Handle<LevelShowItem>> LevelShowItemList;

    // Fills cell i with the i-th of the rows around the saved level, as far as both reach.
    void Show();

  private:
    void Awake() override;
};

}  // namespace screens
