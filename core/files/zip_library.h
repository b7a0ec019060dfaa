#pragma once

#include <zip.h>

#include <string>

#include "engine/shared_library.h"

namespace core {

// The libzip functions the program calls, X(zip_, name) for each zip_<name>.
#define QX_ZIP_FUNCTIONS(X)               \
    X(zip_, open)                         \
    X(zip_, discard)                      \
    X(zip_, get_num_entries)              \
    X(zip_, stat_init)                    \
    X(zip_, stat_index)                   \
    X(zip_, file_get_external_attributes) \
    X(zip_, fopen_index)                  \
    X(zip_, fread)                        \
    X(zip_, fclose)

// libzip (with the compression and digest libraries it needs), loaded when the program first
// opens an archive rather than at start, where no run needs it. Every libzip call goes through
// this table (`zip.open()` for `zip_open()`). Read-only once loaded; any thread.
struct ZipLibrary {
    QX_ZIP_FUNCTIONS(QX_LIBRARY_MEMBER)
};

// libzip's run-time name.
inline constexpr const char* kZipLibraryFile = "libzip.so.4";

// The table, loaded on the first call (see engine::LoadLibraryTable); nullptr when libzip
// cannot be loaded, `why` (when given) then saying why, the first time also in the engine log.
const ZipLibrary* LoadZip(std::string* why);

}  // namespace core
