#pragma once

#include <string>
#include <string_view>

#include "engine/ui/widget.h"

namespace engine::ui {

// A widget showing text. Headless it keeps the text and its style; a drawing front end renders
// it. Main thread only.
class Label : public Widget {
  public:
    int font_size = 24;
    bool gradient = false;
    // The colour of the text's outline or shadow effect.
    glm::vec4 effect_color{0.0f, 0.0f, 0.0f, 1.0f};

    const std::string& text() const { return text_; }
    // Changes the text; the same text again changes nothing.
    void SetText(std::string_view text);

  private:
    std::string text_;
};

}  // namespace engine::ui
