/*
 * Keeps the screen's size and mode in one process-wide value, created on first use, which the
 * getters read and SetResolution replaces whole after checking both sizes.
 */
#include "engine/screen.h"

namespace engine {

namespace {

struct Mode {
    int width = 720;
    int height = 1280;
    bool full_screen = false;
};

Mode& Current() {
    static Mode mode;
    return mode;
}

}  // namespace

int Screen::width() {
    return Current().width;
}

int Screen::height() {
    return Current().height;
}

bool Screen::full_screen() {
    return Current().full_screen;
}

bool Screen::SetResolution(int width, int height, bool full_screen) {
    if (width < 1 || height < 1) {
        return false;
    }
    Current() = {width, height, full_screen};
    return true;
}

}  // namespace engine
