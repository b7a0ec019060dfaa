#include "engine/shared_library.h"

#include <dlfcn.h>

#include <mutex>

#include "engine/log.h"

namespace engine {
namespace {

// dlerror's text is per thread but overwritten by the next call; one lock keeps the pair whole.
std::mutex& LoaderMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& file, std::string* why) {
    std::lock_guard lock(LoaderMutex());
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (why != nullptr) {
            const char* reason = ::dlerror();
            *why = "cannot load " + file + ": " + (reason != nullptr ? reason : "unknown error");
        }
        return std::nullopt;
    }
    return SharedLibrary(handle, file);
}

void* SharedLibrary::Symbol(const char* name) const {
    return ::dlsym(handle_, name);
}

void LogMissingLibrary(const std::string& why, const char* without) {
    log::Error(why + "; " + without);
}

}  // namespace engine
