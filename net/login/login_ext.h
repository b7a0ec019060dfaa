#pragma once

#include <string>
#include <string_view>

namespace net {

// `text` percent-encoded as a URL query value: ASCII letters, digits and "-", ".", "_", "~"
// pass unchanged, every other byte (UTF-8 bytes one by one) becomes "%XX" in upper-case hex.
std::string PercentEncodeQueryValue(std::string_view text);

// The `ext` text of the login-server request, every value percent-encoded:
// "pt=<platform>&account=<account>&password=<password>&subPt=<sub-channel>&uid=<uid>&token=<token>".
// It carries the password and the platform token: it never goes to a log.
std::string LoginExtText(std::string_view platform, std::string_view account,
                         std::string_view password, std::string_view subChannel,
                         std::string_view uid, std::string_view token);

}  // namespace net
