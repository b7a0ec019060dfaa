#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

// A shared library opened at run time, for what only some runs need (the HTTP library, the
// archive and digest libraries, the window), so that a run that never needs it does not pay
// for loading it. A library once opened stays loaded for the rest of the process: its code may
// be running on any thread, so nothing ever closes it. A plain value; safe to copy and to use
// from any thread.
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

// Logs a library that could not be had, once a process per file: "<why>; <without>".
void LogMissingLibrary(const std::string& why, const char* without);

// The function table `Table` of `file`, opened and filled by `fill` on the first call for that
// file (later calls, from any thread, wait for the first and get the same answer). Returns the
// table, which lives for the rest of the process, or nullptr when the library cannot be opened
// or `fill` refuses it; `why` (when given) then says why, and the first failure is also one
// engine-log error ending in `without` (what the program goes without).
template <class Table>
const Table* LoadLibraryTable(const std::string& file,
                              bool (*fill)(const SharedLibrary&, Table&, std::string&),
                              const char* without, std::string* why) {
    struct Outcome {
        std::unique_ptr<Table> table;  // null when loading failed
        std::string why;
    };
    static std::mutex mutex;
    static std::map<std::string, Outcome> loaded;
    std::lock_guard lock(mutex);
    auto it = loaded.find(file);
    if (it == loaded.end()) {
        Outcome outcome;
        if (std::optional<SharedLibrary> library = SharedLibrary::Open(file, &outcome.why)) {
            auto table = std::make_unique<Table>();
            if (fill(*library, *table, outcome.why)) {
                outcome.table = std::move(table);
            }
        }
        if (!outcome.table) {
            LogMissingLibrary(outcome.why, without);
        }
        it = loaded.emplace(file, std::move(outcome)).first;
    }
    if (!it->second.table && why != nullptr) {
        *why = it->second.why;
    }
    return it->second.table.get();
}

}  // namespace engine

// For a table of a library's C functions, listed as X(prefix, name) for each `prefix##name`:
// the member `name` of the function's own type, and binding it in a fill function whose
// library is `library`, table `table` and reason `why`.
#define QX_LIBRARY_MEMBER(prefix, name) decltype(&prefix##name) name = nullptr;
#define QX_LIBRARY_BIND(prefix, name)                             \
    if (!library.Bind(table.name, #prefix #name)) {               \
        why = library.file() + " has no function " #prefix #name; \
        return false;                                             \
    }
// The fill function (for engine::LoadLibraryTable) that binds every function of `LIST` into a
// `Table` and asks nothing more of the library.
#define QX_LIBRARY_FILL(Table, LIST)                                                   \
    [](const engine::SharedLibrary& library, Table& table, std::string& why) -> bool { \
        LIST(QX_LIBRARY_BIND)                                                          \
        return true;                                                                   \
    }
