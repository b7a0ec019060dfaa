/*
 * Locates the window module beside the program, loads it and calls its entry for the window,
 * returning null with a reason at the first step that fails.
 */
#include "app/window_module.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/shared_library.h"

namespace app {
namespace {

void Tell(std::string* why, std::string text) {
    if (why != nullptr) {
        *why = std::move(text);
    }
}

}  // namespace

std::unique_ptr<GameWindow> OpenGameWindow(const AppOptions& options, std::string* why) {
#ifdef QX_WINDOW_MODULE
    std::error_code error;
    // The link names the running binary, so /opt/game/run leads to /opt/game whatever the working
    // directory; if it cannot be read, the path is empty.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path file = program.parent_path() / QX_WINDOW_MODULE;
    std::string reason;
    std::optional<engine::SharedLibrary> module =
        engine::SharedLibrary::Open(file.string(), &reason);
    if (!module) {
        Tell(why, "the window module: " + reason);
        return nullptr;
    }
    OpenGameWindowEntry entry = nullptr;
    if (!module->Bind(entry, kOpenGameWindowEntry)) {
        Tell(why, std::string("the window module has no entry ") + kOpenGameWindowEntry);
        return nullptr;
    }
    // The entry gives up ownership through a raw pointer, so it is wrapped again here; null passes
    // through.
    return std::unique_ptr<GameWindow>(entry(options, why));
#else
    (void)options;
    Tell(why,
         "this build has no window: SDL2, SDL2_ttf, SDL2_image or OpenGL was missing when it "
         "was built (scripts/setup.sh installs them)");
    return nullptr;
#endif
}

}  // namespace app
