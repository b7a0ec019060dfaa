#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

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
    // The module stays loaded for the rest of the process: its code runs the window.
    static void* module = nullptr;
    if (module == nullptr) {
        std::error_code error;
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/self/exe", error);
        const std::filesystem::path file = program.parent_path() / QX_WINDOW_MODULE;
        module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* reason = ::dlerror();
            Tell(why, "cannot load the window module " + file.string() + ": " +
                          (reason != nullptr ? reason : "unknown error"));
            return nullptr;
        }
    }
    auto entry = reinterpret_cast<OpenGameWindowEntry>(::dlsym(module, kOpenGameWindowEntry));
    if (entry == nullptr) {
        Tell(why, std::string("the window module has no entry ") + kOpenGameWindowEntry);
        return nullptr;
    }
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
