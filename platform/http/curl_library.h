#pragma once

#include <curl/curl.h>

#include <string>

#include "engine/shared_library.h"

namespace platform {

// The libcurl functions the program calls, X(curl_, name) for each curl_<name>.
#define QX_CURL_FUNCTIONS(X)      \
    X(curl_, global_init)         \
    X(curl_, easy_init)           \
    X(curl_, easy_cleanup)        \
    X(curl_, easy_setopt)         \
    X(curl_, easy_getinfo)        \
    X(curl_, easy_strerror)       \
    X(curl_, slist_append)        \
    X(curl_, slist_free_all)      \
    X(curl_, multi_init)          \
    X(curl_, multi_cleanup)       \
    X(curl_, multi_add_handle)    \
    X(curl_, multi_remove_handle) \
    X(curl_, multi_perform)       \
    X(curl_, multi_poll)          \
    X(curl_, multi_wakeup)        \
    X(curl_, multi_info_read)     \
    X(curl_, url)                 \
    X(curl_, url_cleanup)         \
    X(curl_, url_set)             \
    X(curl_, url_get)             \
    X(curl_, free)

// libcurl, loaded when the program first needs HTTP rather than at start: it and its thirty-odd
// libraries cost a headless run more than all else it does. Every call the program makes into
// libcurl goes through this table (`curl.easy_init()` for `curl_easy_init()`). Read-only once
// loaded; safe to use from any thread as libcurl itself is.
struct CurlLibrary {
    QX_CURL_FUNCTIONS(QX_LIBRARY_MEMBER)
};

// The file the dynamic loader is asked for: libcurl's run-time name.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

// The table of `file`, loaded and globally initialised on the first call for that file (see
// engine::LoadLibraryTable). Returns nullptr when the library cannot be loaded, lacks one of the
// functions or fails to initialise; `why` (when given) then says which, and the first failure is
// also one engine-log error, so a run without libcurl says once why nothing goes over HTTP.
const CurlLibrary* LoadCurl(std::string* why, const std::string& file = kCurlLibraryFile);

}  // namespace platform
