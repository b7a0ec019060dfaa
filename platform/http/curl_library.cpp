/*
 * Binds libcurl's functions into a table and runs its global initialisation before the table is
 * handed out, so a caller that gets a table can create handles at once.
 */
#include "platform/http/curl_library.h"

namespace platform {
namespace {

bool Fill(const engine::SharedLibrary& library, CurlLibrary& table, std::string& why) {
    QX_CURL_FUNCTIONS(QX_LIBRARY_BIND)
    if (const CURLcode code = table.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        why = library.file() + " failed to initialise: " + table.easy_strerror(code);
        return false;
    }
    return true;
}

}  // namespace

const CurlLibrary* LoadCurl(std::string* why, const std::string& file) {
    return engine::LoadLibraryTable<CurlLibrary>(file, &Fill, "no request can be sent over HTTP",
                                                 why);
}

}  // namespace platform
