#include "engine/ui/label.h"

namespace engine::ui {

void Label::SetText(std::string_view text) {
    if (text != text_) {
        text_ = text;
        MarkChanged();
    }
}

}  // namespace engine::ui
