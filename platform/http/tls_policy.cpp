/*
 * Reduces the trusted certificate authorities to one PEM text and a flag, then writes them onto
 * curl handles along with the verification and protocol rules. The constructor does all the
 * merging, so ApplyTo reads the finished members and changes none of them. An empty text leaves
 * curl's own default store in place.
 */
#include "platform/http/tls_policy.h"

#include <utility>

#include "core/files/qx_settings.h"
#include "engine/whole_file.h"
#include "platform/http/curl_library.h"
#include "platform/http/trusted_authority.h"

namespace platform {

namespace {

std::string ReadBundle() {
    const CurlLibrary* curl = LoadCurl(nullptr);
    CURL* probe = curl != nullptr ? curl->easy_init() : nullptr;
    if (probe == nullptr) {
        return "";
    }
    char* path = nullptr;
    std::string text;
    // The path string belongs to curl, so the file is read before the handle is cleaned up.
    if (curl->easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path != nullptr) {
        text = engine::ReadWholeFile(path).value_or("");
    }
    curl->easy_cleanup(probe);
    return text;
}

}  // namespace

const std::string& SystemAuthorityBundle() {
    // A failed read is kept too: the empty text is then returned for the rest of the process.
    static const std::string bundle = ReadBundle();
    return bundle;
}

TlsPolicy::TlsPolicy(std::string extra_pem, bool only_extra) : only_extra_(only_extra) {
    if (extra_pem.empty()) {
        only_extra_ = false;
        return;
    }
    if (only_extra_) {
        store_pem_ = std::move(extra_pem);
        return;
    }
    // The store is handed over as one text, so the system's authorities go in with the extra.
    store_pem_ = SystemAuthorityBundle();
    // Without this newline, the last END line of the bundle would run into the first BEGIN line of
    // the extra text.
    if (!store_pem_.empty() && store_pem_.back() != '\n') {
        store_pem_ += '\n';
    }
    store_pem_ += extra_pem;
}

TlsPolicy TlsPolicy::FromSettings() {
    return TlsPolicy(TrustedAuthoritiesFromSettings(),
                     core::QxSettings::Get("TrustOnlyTrustedAuthority") == "true");
}

void TlsPolicy::ApplyTo(const CurlLibrary& curl, CURL* easy, std::string_view url) const {
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     url.starts_with("https:") ? "https" : "http,https");
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (store_pem_.empty()) {
        return;
    }
    // The copy flag makes curl keep its own bytes, so the policy need not outlive the transfer.
    curl_blob authorities{const_cast<char*>(store_pem_.data()), store_pem_.size(), CURL_BLOB_COPY};
    curl.easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authorities);
    if (only_extra_) {
        // The folder of the system's authorities is not looked in either.
        curl.easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
}

}  // namespace platform
