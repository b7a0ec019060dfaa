/*
 * Draws a strip of level cells around the player's level. LevelShow collects its child cells on
 * waking, and Show hands each one a level row; LevelShowItem::Init then picks the background,
 * icon, number and scale from the level's type and its place relative to the saved level. Cells
 * are reused, so Init has to undo what an earlier row left visible.
 */
#include "screens/main/level_show.h"

#include <algorithm>
#include <string>

#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void LevelShowItem::Awake() {
    ItemBg = WidgetPartOf<engine::ui::Sprite>(object(), "ItemBg");
    LvLabel = WidgetPartOf<engine::ui::Label>(object(), "LvLabel");
    BoxIcon = WidgetOf(object(), "BoxIcon");
}

void LevelShowItem::Init(const LocalDataProto::QxLocalLevelInfo& lvInfo) {
    using LocalDataProto::LevelType;
    const int32_t level = data::QxLocalDataMgr::GetInstance().GetLevel();
    engine::ui::Sprite* bg = ItemBg.Get();
    engine::ui::Label* label = LvLabel.Get();
    auto background = [bg](const char* sprite) {
        if (bg != nullptr) {
            bg->SetSpriteName(sprite);
        }
    };
    switch (lvInfo.mLeType()) {
        case LevelType::Box:
            background("common_68");
            SetShown(BoxIcon.Get(), true);
            SetShown(label != nullptr ? &label->object() : nullptr, false);
            break;
        case LevelType::Boss:
            background("common_55");
            SetShown(BoxIcon.Get(), false);
            SetShown(label != nullptr ? &label->object() : nullptr, false);
            break;
        case LevelType::Normal:
            // The current level has a cell of its own, so it stands out from those to come.
            background(lvInfo.mLv() < level    ? "common_69"
                       : lvInfo.mLv() == level ? "common_current"
                                               : "common_67");
            if (label != nullptr) {
                label->SetText(std::to_string(lvInfo.mLv()));
                // An earlier Box or Boss row may have hidden the label.
                label->object().SetActive(true);
            }
            SetShown(BoxIcon.Get(), false);
            break;
        // An unlisted type keeps the cell's previous look, though the scale below is still set.
        default:
            break;
    }
    // Writing 1 for the other cells shrinks one that was the current level before.
    transform().SetLocalScale(glm::vec3(lvInfo.mLv() == level ? kCurrentScale : 1.0f));
}

void LevelShow::Awake() {
    // Child order decides which row a cell receives; children without a LevelShowItem are skipped.
    for (engine::SceneObject* child : object().children()) {
        if (auto* item = child->GetComponent<LevelShowItem>()) {
            LevelShowItemList.push_back(engine::HandleOf(item));
        }
    }
}

void LevelShow::Show() {
    const auto rows = data::QxLocalGameDataMgr::GetInstance().GetLvInfoAroundLv(
        data::QxLocalDataMgr::GetInstance().GetLevel());
    // The shorter list sets the limit: 5 rows for 7 cells leave the last two cells untouched.
    const size_t count = std::min(rows.size(), LevelShowItemList.size());
    for (size_t i = 0; i < count; ++i) {
        if (LevelShowItem* cell = LevelShowItemList[i].Get(); cell != nullptr && rows[i]) {
            cell->Init(*rows[i]);
        }
    }
}

}  // namespace screens
