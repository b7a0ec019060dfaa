#pragma once

#include <string>
#include <string_view>

typedef void CURL;

namespace platform {

struct CurlLibrary;

// How every HTTPS transfer of the program (protocol commands, web API calls, pack downloads)
// checks its server, decided here for all of them: the certificate and the host name are always
// verified; the authorities trusted are the system's store, plus the PEM authorities of the
// setting "TrustedAuthorityFile" when it names one, or those alone when the setting
// "TrustOnlyTrustedAuthority" is "true"; only http and https are spoken, and an https transfer
// is redirected to https only. A plain value; safe to copy and to use from any thread.
class TlsPolicy {
  public:
    // The system's store alone.
    TlsPolicy() = default;
    // `extra_pem` trusted besides the system's store, or in its place with `only_extra`. An
    // empty `extra_pem` is the system's store alone.
    TlsPolicy(std::string extra_pem, bool only_extra);

    // The policy of the settings (see the class comment). A named file that cannot be read is
    // one engine-log error and the system's store alone.
    static TlsPolicy FromSettings();

    // The authorities handed to the TLS library as PEM text; "" when the system's store is used
    // as it is.
    const std::string& StorePem() const { return store_pem_; }
    bool OnlyExtra() const { return only_extra_; }

    // Sets on `easy` the verification, the store and the protocols for a transfer to `url`.
    void ApplyTo(const CurlLibrary& curl, CURL* easy, std::string_view url) const;

  private:
    std::string store_pem_;
    bool only_extra_ = false;
};

// The system's store as PEM text: the bundle file libcurl reads by default; "" when it names
// none, it cannot be read or libcurl cannot be loaded. Read once a process.
const std::string& SystemAuthorityBundle();

}  // namespace platform
