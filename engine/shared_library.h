#pragma once

#include <optional>
#include <string>

namespace engine {

// A shared library opened at run time, for what only some runs need (the HTTP library, the
// window), so that a run that never needs it does not pay for loading it. A library once opened
// stays loaded for the rest of the process: its code may be running on any thread, so nothing
// ever closes it. A plain value; safe to copy and to use from any thread.
class SharedLibrary {
  public:
    // Opens `file`, a name the dynamic loader looks up (as "libcurl.so.4") or a path, with its
    // symbols bound at once and kept to itself. Returns the library, or nothing with `why` (when
    // given) set to a line naming `file` and the loader's reason. Opening a library already open
    // is cheap and gives the same library.
    static std::optional<SharedLibrary> Open(const std::string& file, std::string* why);

    // The address of the symbol `name`, or nullptr when the library has none.
    void* Symbol(const char* name) const;

    // Sets `fn` to the function `name`; false (and `fn` nullptr) when the library has none.
    template <class F>
    bool Bind(F*& fn, const char* name) const {
        fn = reinterpret_cast<F*>(Symbol(name));
        return fn != nullptr;
    }

    const std::string& file() const { return file_; }

  private:
    SharedLibrary(void* handle, std::string file) : handle_(handle), file_(std::move(file)) {}

    void* handle_;
    std::string file_;
};

}  // namespace engine
