/*
 * Composes the level caption, reading the saved level on each call; a label shows a new level only
 * after ShowLevel runs again.
 */
#include "screens/battle/level_label.h"

#include "data/qx_local_data_mgr.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"

namespace screens {

std::string LevelText() {
    return engine::ui::Localization::Get("Level") + " " +
           std::to_string(data::QxLocalDataMgr::GetInstance().GetLevel());
}

void ShowLevel(engine::ui::Label* label) {
    if (label != nullptr) {
        label->SetText(LevelText());
    }
}

}  // namespace screens
