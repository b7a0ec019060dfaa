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
    int font_size = 24;
    bool gradient = false;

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
