/*
 * Draws text with one font file through SDL_ttf and returns it as images. Open tries the font at
 * one size before handing out an object, so a bad file is refused early. Render takes the font for
 * the clamped size from a cache, widens the wrap width where a word needs it, and copies the drawn
 * surface into an Image.
 */
#include "display/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <system_error>

#include "display/surface_copy.h"

namespace display {
namespace {

// The width in pixels of the widest word, so that wrapping breaks lines between words only.
int WidestWord(TTF_Font* font, const std::string& text) {
    int widest = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \t\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Neighbouring separators give empty words: in "a  bc" the second one starts and ends at
        // index 2 and is skipped.
        if (end > start) {
            std::string word = text.substr(start, end - start);
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, word.c_str(), &w, &h) == 0) {
                widest = std::max(widest, w);
            }
        }
        start = end + 1;
    }
    return widest;
}

}  // namespace

std::optional<std::filesystem::path> TextRaster::DefaultFontFile() {
    static constexpr const char* kPlaces[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    };
    for (const char* place : kPlaces) {
        // With an error code, a place that cannot be examined counts as no file instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(place, ec)) {
            return std::filesystem::path(place);
        }
    }
    return std::nullopt;
}

std::unique_ptr<TextRaster> TextRaster::Open(const std::filesystem::path& font_file,
                                             std::string* why) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        if (why != nullptr) {
            *why = std::string("cannot start the font library: ") + TTF_GetError();
        }
        return nullptr;
    }
    std::unique_ptr<TextRaster> raster(new TextRaster(font_file));
    // A trial size that shows whether the file is a usable font; it stays in the cache.
    if (raster->FontOfSize(16) == nullptr) {
        if (why != nullptr) {
            *why = "cannot open the font '" + font_file.string() + "': " + TTF_GetError();
        }
        return nullptr;
    }
    return raster;
}

TextRaster::~TextRaster() {
    // The fonts must be closed while the library still runs, so TTF_Quit may not come before the
    // last raster is gone.
    for (auto& [size, font] : fonts_) {
        TTF_CloseFont(font);
    }
}

TTF_Font* TextRaster::FontOfSize(int pixel_size) {
    auto it = fonts_.find(pixel_size);
    if (it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(font_file_.c_str(), pixel_size);
    // A failed size is not kept, so the next request for it tries the file again.
    if (font != nullptr) {
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        fonts_[pixel_size] = font;
    }
    return font;
}

std::optional<Image> TextRaster::Render(std::string_view text, int pixel_size, int wrap_width) {
    if (text.empty()) {
        return std::nullopt;
    }
    TTF_Font* font = FontOfSize(std::clamp(pixel_size, 4, 512));
    if (font == nullptr) {
        return std::nullopt;
    }
    std::string copy(text);  // SDL_ttf wants a terminated string
    // Asked to wrap at 100 with a word 140 wide, the text wraps at 140, since SDL_ttf would
    // otherwise split that word. Zero or less breaks at line breaks only.
    if (wrap_width > 0) {
        wrap_width = std::max(wrap_width, WidestWord(font, copy));
    }
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(
        font, copy.c_str(), {255, 255, 255, 255}, static_cast<Uint32>(std::max(wrap_width, 0)));
    if (drawn == nullptr) {
        return std::nullopt;
    }
    std::optional<Image> image = CopySurface(drawn);
    // CopySurface leaves the surface with its caller, so it is freed whether or not the copy
    // worked.
    SDL_FreeSurface(drawn);
    return image;
}

}  // namespace display
