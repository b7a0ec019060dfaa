#pragma once

#include <string>

namespace platform {

// The certificate authorities a run trusts besides the system's store (or in its place: see
// tls_policy.h), for servers that a local authority certifies: the PEM text of the file named by
// the setting "TrustedAuthorityFile" (a relative name is taken in the data folder); "" when the
// setting is empty or missing. A named file that cannot be read gives "" with one engine-log
// error, so the system's store alone is used. Certificates are checked either way. Safe from
// any thread.
std::string TrustedAuthoritiesFromSettings();

}  // namespace platform
