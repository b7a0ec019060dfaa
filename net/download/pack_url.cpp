/*
 * Derives two texts from a pack's URL: the name it is stored under and a form for log lines.
 * PackFileNameFromUrl lets libcurl split the URL, takes what follows the last slash of the path,
 * decodes it and only then checks it, so an escaped separator is judged like a plain one.
 * UrlForLog works on the text alone and needs neither libcurl nor a URL that parses.
 */
#include "net/download/pack_url.h"

#include <memory>

#include "net/unzip/pack_unzip.h"
#include "platform/http/curl_library.h"

namespace net {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The text with every "%XX" decoded; nothing when a "%" is not followed by two hex digits.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: in "%4" the index i + 2 is 2, equal to the size,
        // so the text is refused.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "%41" gives 4 * 16 + 1 = 65, the letter A; the loop's own step then passes the second
        // digit.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255 ||
        name.ends_with(".tmp") || IsReservedDataName(name)) {
        return false;
    }
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not compare as below 0x20.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') {
            return false;
        }
    }
    return true;
}

struct UrlHandleDeleter {
    const platform::CurlLibrary* curl;
    void operator()(CURLU* url) const { curl->url_cleanup(url); }
};

}  // namespace

std::optional<std::string> PackFileNameFromUrl(std::string_view url) {
    const platform::CurlLibrary* curl = platform::LoadCurl(nullptr);
    if (curl == nullptr) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlHandleDeleter> parsed(curl->url(), UrlHandleDeleter{curl});
    // c_str() would stop at an embedded NUL and libcurl would parse a shorter URL than the one
    // given.
    if (!parsed || url.find('\0') != std::string_view::npos ||
        curl->url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    char* path = nullptr;
    if (curl->url_get(parsed.get(), CURLUPART_PATH, &path, 0) != CURLUE_OK || path == nullptr) {
        return std::nullopt;
    }
    // `raw` views libcurl's buffer, so the name is decoded into its own string before the buffer
    // is freed.
    std::string_view raw(path);
    std::optional<std::string> name = PercentDecoded(raw.substr(raw.rfind('/') + 1));
    curl->free(path);
    if (!name || !IsSafeFileName(*name)) {
        return std::nullopt;
    }
    return name;
}

std::string UrlForLog(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = url.find("://");
    const size_t host = scheme == std::string_view::npos ? 0 : scheme + 3;
    const size_t path = url.find('/', host);
    const size_t at = url.substr(0, path).rfind('@');
    if (at == std::string_view::npos || at < host) {
        return std::string(url);
    }
    return std::string(url.substr(0, host)) + std::string(url.substr(at + 1));
}

}  // namespace net
