/*
 * Opens a window with an OpenGL context, shows or captures scenes in it and feeds the user's mouse
 * and touch input to the scene's UI camera. Drawing and input both use the viewport fitted to the
 * current drawable size and the UI camera's screen, so a press lands where the picture shows it.
 * The renderer depends on the context: it is made after it and must go before it. Input keeps one
 * pointer at a time, either the left mouse button or a single finger, and remembers between calls
 * which of them is down.
 */
#include "display/screen.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "display/frame_view.h"
#include "display/text_raster.h"
#include "engine/application.h"
#include "engine/scene.h"
#include "engine/templates/resources.h"
#include "engine/ui/ui_camera.h"

namespace display {
namespace {

enum PointerKind { kPress, kMove, kRelease };

// The UI camera's screen size, which the game's screen has; the default UI screen without one.
glm::vec2 GameScreenSize(const engine::Scene& scene) {
    if (const auto* camera = scene.FindComponent<engine::ui::UiCamera>()) {
        return {camera->screen_width, camera->screen_height};
    }
    return UiFrame().screen_size;
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver is unloaded when the window closes, before the leak check at exit, which then
// cannot name it in its reports; every library loaded by then is kept to the end, so that the
// driver's own leaks are suppressed by its name.
void KeepLoadedLibraries() {
    // Objects whose name is not a full path, such as the program itself, are skipped. RTLD_NOLOAD
    // loads nothing new; together with RTLD_NODELETE it only marks a library already present as
    // one to keep.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
#else
void KeepLoadedLibraries() {}
#endif

}  // namespace

// Owns the window, the context and one reference to SDL's video subsystem. Make one only after
// SDL_InitSubSystem has succeeded, since the destructor gives that reference back. Either pointer
// may still be null, so a half-finished Open can clean up through it.
struct Screen::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~Sdl() {
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Size and font are checked before SDL is touched, so those failures leave nothing to undo. From
// then on an early return lets `sdl` release whatever has been made; the text and the renderer are
// declared after it and so are destroyed first, while the context still exists.
std::unique_ptr<Screen> Screen::Open(const ScreenOptions& options, std::string* why) {
    auto fail = [why](std::string text) {
        if (why != nullptr) {
            *why = std::move(text);
        }
        return nullptr;
    };
    if (options.width <= 0 || options.height <= 0) {
        return fail("the window needs a size above 0");
    }
    std::optional<std::filesystem::path> font = TextRaster::DefaultFontFile();
    if (!font) {
        return fail("no font: install fonts-dejavu-core (scripts/setup.sh does)");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("no display: ") + SDL_GetError());
    }
    auto sdl = std::make_unique<Sdl>();
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    sdl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (sdl->window == nullptr) {
        return fail(std::string("cannot open a window: ") + SDL_GetError());
    }
    sdl->context = SDL_GL_CreateContext(sdl->window);
    if (sdl->context == nullptr) {
        return fail(std::string("no OpenGL 3.3 context: ") + SDL_GetError());
    }
    // Called once the context exists, because the driver is loaded by then.
    KeepLoadedLibraries();
    // This acts on the current context, which SDL_GL_CreateContext has just made current.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    std::string reason;
    std::unique_ptr<TextRaster> text = TextRaster::Open(*font, &reason);
    if (text == nullptr) {
        return fail(reason);
    }
    std::unique_ptr<GlRenderer> renderer =
        GlRenderer::Create(std::move(text), LoadResourceImage, &reason);
    if (renderer == nullptr) {
        return fail(reason);
    }
    std::unique_ptr<Screen> screen(new Screen(std::move(sdl)));
    screen->renderer_ = std::move(renderer);
    return screen;
}

Screen::Screen(std::unique_ptr<Sdl> sdl) : sdl_(std::move(sdl)) {}

Screen::~Screen() {
    renderer_.reset();  // its textures and buffers go while the context is still there
}

glm::ivec2 Screen::framebuffer_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
    return {w, h};
}

// Worked out anew on each call, so a resized window or a changed UI camera size takes effect at
// once.
Viewport Screen::ViewportFor(const engine::Scene& scene) const {
    return FitViewport(framebuffer_size(), GameScreenSize(scene));
}

// The renderer fills the back buffer; nothing is seen until the swap.
void Screen::Present(const engine::Scene& scene) {
    Viewport viewport = ViewportFor(scene);
    renderer_->Draw(BuildWorldFrame(scene), BuildUiFrame(scene), framebuffer_size(), viewport);
    SDL_GL_SwapWindow(sdl_->window);
}

// Uses the same frames and viewport as Present but does not swap, so the window keeps its picture.
Image Screen::Capture(const engine::Scene& scene) {
    Viewport viewport = ViewportFor(scene);
    return renderer_->Capture(BuildWorldFrame(scene), BuildUiFrame(scene), framebuffer_size(),
                              viewport);
}

bool Screen::SaveScreenshot(const engine::Scene& scene, const std::filesystem::path& path,
                            std::string* why) {
    return SavePng(Capture(scene), path, why);
}

// `window_point` is in window points, from the top left. Without a UI camera there is no pointer
// to feed, and the event is dropped.
void Screen::FeedPointer(engine::Scene& scene, glm::vec2 window_point, int kind) {
    engine::ui::UiCamera* camera = scene.FindComponent<engine::ui::UiCamera>();
    if (camera == nullptr) {
        return;
    }
    // Mouse and touch report in window points; the drawing size may differ (high density).
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdl_->window, &ww, &wh);
    glm::ivec2 fb = framebuffer_size();
    // With an 800 x 600 window drawn at 1600 x 1200 the scale is 2, so the point (100, 50) becomes
    // the pixel (200, 100) before it is mapped to the game's screen. A window size of 0 gives a
    // scale of 1 instead of a division by zero.
    glm::vec2 scale(ww > 0 ? static_cast<float>(fb.x) / static_cast<float>(ww) : 1.0f,
                    wh > 0 ? static_cast<float>(fb.y) / static_cast<float>(wh) : 1.0f);
    glm::vec2 screen = WindowToScreen(ViewportFor(scene), fb, window_point * scale,
                                      {camera->screen_width, camera->screen_height});
    engine::ui::Pointer& pointer = camera->pointer();
    switch (kind) {
        case kPress:
            pointer.Press(screen);
            break;
        case kMove:
            pointer.MoveTo(screen);
            break;
        // A release passes no position, so `screen` goes unused here.
        default:
            pointer.Release();
            break;
    }
}

// Empties SDL's event queue, and returns false once the window has been asked to close. With
// `pointer_input` false, mouse, touch and focus events are still taken off the queue but have no
// effect; closing works either way.
bool Screen::PumpEvents(engine::Scene& scene, bool pointer_input) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    closed_ = true;
                } else if (pointer_input && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                             e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
                    // Only a run the window drives hears it: a scripted run stays repeatable.
                    engine::application::FocusChanged(e.window.event ==
                                                      SDL_WINDOWEVENT_FOCUS_GAINED);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events too; their copies as mouse events are skipped.
                if (pointer_input && e.button.button == SDL_BUTTON_LEFT &&
                    e.button.which != SDL_TOUCH_MOUSEID && !finger_) {
                    bool down = e.type == SDL_MOUSEBUTTONDOWN;
                    // Only a change counts: a release whose press was skipped, say because a
                    // finger was down then, does not reach the pointer.
                    if (down != pressed_) {
                        pressed_ = down;
                        FeedPointer(scene, {e.button.x, e.button.y}, down ? kPress : kRelease);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion matters only as a drag, so a mouse moved with no button held is not
                // reported.
                if (pointer_input && pressed_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                    FeedPointer(scene, {e.motion.x, e.motion.y}, kMove);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // While the mouse holds the pointer, fingers are ignored, just as the mouse button
                // is ignored while `finger_` is set.
                if (!pointer_input || pressed_) {
                    break;
                }
                int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
                bool mine = finger_ && *finger_ == id;
                // A new finger is refused if one is already down; a move or a lift counts only
                // from the finger that pressed.
                if (e.type == SDL_FINGERDOWN ? finger_.has_value() : !mine) {
                    break;  // one finger at a time
                }
                int ww = 0, wh = 0;
                SDL_GetWindowSize(sdl_->window, &ww, &wh);
                // SDL gives finger positions as fractions of the window, but FeedPointer wants
                // window points: 0.25 across an 800-point window is 200.
                glm::vec2 at(e.tfinger.x * static_cast<float>(ww),
                             e.tfinger.y * static_cast<float>(wh));
                int kind = e.type == SDL_FINGERDOWN ? kPress
                           : e.type == SDL_FINGERUP ? kRelease
                                                    : kMove;
                FeedPointer(scene, at, kind);
                // The finger is remembered from its press to its lift, so the next touch can start
                // only after this one ends.
                if (kind == kPress) {
                    finger_ = id;
                } else if (kind == kRelease) {
                    finger_.reset();
                }
                break;
            }
            default:
                break;
        }
    }
    return !closed_;
}

// Handed to the renderer as its ImageSource. The first extension that yields bytes settles the
// result: when a .png is found but cannot be decoded, the answer is nothing and .jpg is not tried.
// The reason for a failed decode is not kept.
std::optional<Image> LoadResourceImage(const std::string& path) {
    // Read as the resources read textures, without going through (or filling) their cache.
    for (const char* extension : {".png", ".jpg"}) {
        if (std::optional<std::string> bytes =
                engine::Resources::Global().ReadText(path, extension)) {
            const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
            return DecodeImage({data, bytes->size()}, nullptr);
        }
    }
    return std::nullopt;
}

}  // namespace display
