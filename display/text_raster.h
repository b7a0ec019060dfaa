#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/image.h"

typedef struct _TTF_Font TTF_Font;

namespace display {

// Turns text into pixels with one TrueType font (through SDL2_ttf): white glyphs whose alpha
// is their coverage, so a drawing tints them with any colour. Opened fonts are kept per pixel
// size. Main thread only; not copyable.
class TextRaster {
  public:
    // The font the setup installs (DejaVu Sans, bold), or nothing when none of its usual
    // places holds it.
    static std::optional<std::filesystem::path> DefaultFontFile();

    // Nothing, with the reason in `why`, when the font library cannot start or the file is no
    // font.
    static std::unique_ptr<TextRaster> Open(const std::filesystem::path& font_file,
                                            std::string* why);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // The text at `pixel_size` (the font's size in pixels, clamped to 4..512), lines centred,
    // broken at line breaks and, when `wrap_width` > 0, before a word that would pass that many
    // pixels (a word wider than that gets a line of its own, unbroken). Nothing for empty text
    // or text the font cannot lay out.
    std::optional<Image> Render(std::string_view text, int pixel_size, int wrap_width);

  private:
    explicit TextRaster(std::filesystem::path font_file) : font_file_(std::move(font_file)) {}
    TTF_Font* FontOfSize(int pixel_size);

    std::filesystem::path font_file_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace display
