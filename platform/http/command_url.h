#pragma once

#include <string_view>

namespace platform {

// What kind of address a protocol command is posted to, as libcurl reads it.
enum class CommandUrlKind {
    Https,          // https://, any host
    PlainLoopback,  // http:// to localhost, 127.0.0.0/8 or [::1]
    PlainRemote,    // http:// to any other host
    Unusable,       // not an http or https address libcurl can parse
};

// The kind of `url`. Safe from any thread.
CommandUrlKind ClassifyCommandUrl(std::string_view url);

// Whether a command may be posted to an address of this kind: https and plain loopback always;
// plain HTTP elsewhere only when `httpsOnly` is off and the command carries no password.
bool CommandUrlAllowed(CommandUrlKind kind, bool httpsOnly, bool carriesPassword);

}  // namespace platform
