#pragma once

#include <curl/curl.h>

#include <string>

namespace platform {

// The libcurl functions the program calls, one X(name) per curl_<name>.
#define QX_CURL_FUNCTIONS(X) \
    X(global_init)           \
    X(easy_init)             \
    X(easy_cleanup)          \
    X(easy_setopt)           \
    X(easy_getinfo)          \
    X(easy_strerror)         \
    X(slist_append)          \
    X(slist_free_all)        \
    X(multi_init)            \
    X(multi_cleanup)         \
    X(multi_add_handle)      \
    X(multi_remove_handle)   \
    X(multi_perform)         \
    X(multi_poll)            \
    X(multi_wakeup)          \
    X(multi_info_read)       \
    X(url)                   \
    X(url_cleanup)           \
    X(url_set)               \
    X(url_get)               \
    X(free)

// libcurl, loaded when the program first needs HTTP rather than at start: it and its thirty-odd
// libraries cost a headless run more than all else it does. Every call the program makes into
// libcurl goes through this table (`curl.easy_init()` for `curl_easy_init()`). Read-only once
// loaded; safe to use from any thread as libcurl itself is.
struct CurlLibrary {
#define QX_CURL_MEMBER(name) decltype(&curl_##name) name = nullptr;
    QX_CURL_FUNCTIONS(QX_CURL_MEMBER)
#undef QX_CURL_MEMBER
};

// The file the dynamic loader is asked for: libcurl's run-time name.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

// The table of `file`, loaded and globally initialised on the first call for that file (any
// thread; later calls wait for the first). Returns nullptr when the library cannot be loaded,
// lacks one of the functions or fails to initialise; `why` (when given) then says which, and the
// first failure for a file is also one engine-log error, so a run without libcurl says once why
// nothing goes over HTTP. The table lives for the rest of the process.
const CurlLibrary* LoadCurl(std::string* why, const std::string& file = kCurlLibraryFile);

}  // namespace platform
