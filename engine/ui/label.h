#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/ui/widget.h"

namespace engine::ui {

// A widget showing text. Headless it keeps the text and its style; a drawing front end renders
// it. The text may hold links, "[url=ID]shown text[/url]", whose shown text is drawn like the
// rest and whose ID LinkAt finds under a point. Main thread only.
class Label : public Widget {
  public:
    // How the text is set off from what lies behind it: a shadow, an outline in four or in
    // eight directions, drawn in `effect_color` at `effect_distance` (x, y) from the text.
    enum class Effect { None, Shadow, Outline, Outline8 };

    int font_size = 24;
    bool gradient = false;
    Effect effect_style = Effect::None;
    glm::vec4 effect_color{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 effect_distance{1.0f, 1.0f};

    const std::string& text() const { return text_; }
    // Changes the text; the same text again changes nothing.
    void SetText(std::string_view text);

    // The ID of the link drawn under the world point, or "" when the point is on no link.
    // Headless layout: the shown text (links' markup left out) in its lines ("\n" breaks a
    // line), each character font_size / 2 wide and each line font_size high, every line
    // centred across the widget and the block of lines centred on it.
    std::string LinkAt(glm::vec3 world_point) const;

  private:
    std::string text_;
};

}  // namespace engine::ui
