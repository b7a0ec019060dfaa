/*
 * Sorts an address by scheme and host, leaving the parsing to libcurl, and decides from that kind
 * whether it may be used. ServerAddressAllowed classifies the address itself, while
 * CommandUrlAllowed expects a kind already worked out. An address that cannot be parsed, or a
 * libcurl that cannot be loaded, gives Unusable, which both refuse.
 */
#include "platform/http/command_url.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "core/files/qx_settings.h"
#include "platform/http/curl_library.h"

namespace platform {
namespace {

// Carries the library pointer because the cleanup function is reached through it. unique_ptr skips
// the deleter for a null handle, so a failed url() needs no extra care.
struct UrlDeleter {
    const CurlLibrary* curl;
    void operator()(CURLU* url) const { curl->url_cleanup(url); }
};

// The text of one part of `url`, or "" when it has none.
std::string UrlPart(const CurlLibrary& curl, CURLU* url, CURLUPart what) {
    char* part = nullptr;
    if (curl.url_get(url, what, &part, 0) != CURLUE_OK || part == nullptr) {
        return "";
    }
    std::string text(part);
    // libcurl allocated the part, so its own free must release it, after the copy is made.
    curl.free(part);
    return text;
}

bool IsLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host == "localhost" || host == "[::1]") {
        return true;
    }
    // libcurl has already turned any numeric IPv4 form into dotted decimal.
    if (host.rfind("127.", 0) != 0) {
        return false;
    }
    int dots = 0;
    for (char c : host) {
        if (c == '.') {
            ++dots;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return dots == 3;
}

}  // namespace

CommandUrlKind ClassifyCommandUrl(std::string_view url) {
    const CurlLibrary* curl = LoadCurl(nullptr);
    if (curl == nullptr) {
        return CommandUrlKind::Unusable;
    }
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl->url(), UrlDeleter{curl});
    // url_set needs a terminated string, which a string_view does not promise.
    const std::string text(url);
    // With flags 0 libcurl guesses no scheme, so "localhost/x" is Unusable.
    if (!parsed || curl->url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return CommandUrlKind::Unusable;
    }
    const std::string scheme = UrlPart(*curl, parsed.get(), CURLUPART_SCHEME);
    const std::string host = UrlPart(*curl, parsed.get(), CURLUPART_HOST);
    if (host.empty()) {
        return CommandUrlKind::Unusable;
    }
    if (scheme == "https") {
        return CommandUrlKind::Https;
    }
    if (scheme == "http") {
        return IsLoopbackHost(host) ? CommandUrlKind::PlainLoopback : CommandUrlKind::PlainRemote;
    }
    return CommandUrlKind::Unusable;
}

bool CommandUrlAllowed(CommandUrlKind kind, bool httpsOnly, bool carriesPassword) {
    switch (kind) {
        case CommandUrlKind::Https:
        case CommandUrlKind::PlainLoopback:
            return true;
        case CommandUrlKind::PlainRemote:
            // Either condition alone refuses plain http to a remote host.
            return !httpsOnly && !carriesPassword;
        case CommandUrlKind::Unusable:
            return false;
    }
    return false;
}

// Stricter than CommandUrlAllowed: plain http to a remote host is refused whatever the flag says.
bool ServerAddressAllowed(std::string_view url, bool loopbackHttp) {
    switch (ClassifyCommandUrl(url)) {
        case CommandUrlKind::Https:
            return true;
        case CommandUrlKind::PlainLoopback:
            return loopbackHttp;
        case CommandUrlKind::PlainRemote:
        case CommandUrlKind::Unusable:
            return false;
    }
    return false;
}

// Only the exact text "true" permits loopback http; "True" or "1" does not.
bool ServerAddressAllowed(std::string_view url) {
    return ServerAddressAllowed(url,
                                core::QxSettings::Get("ServerAddressesLoopbackHttp") == "true");
}

}  // namespace platform
