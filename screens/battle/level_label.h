#pragma once

#include <string>

namespace engine::ui {
class Label;
}

namespace screens {

// The battle overlays' level caption: the localised "Level", a blank and the saved level.
std::string LevelText();
// Writes LevelText() into `label`; nothing when it is missing.
void ShowLevel(engine::ui::Label* label);

}  // namespace screens
