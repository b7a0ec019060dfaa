#pragma once

#include <string_view>

namespace platform {

// What kind of address a protocol command is posted to, as libcurl reads it.
enum class CommandUrlKind {
    Https,          // https://, any host
    PlainLoopback,  // http:// to localhost, 127.0.0.0/8 or [::1]
    PlainRemote,    // http:// to any other host
    Unusable,       // not an http or https address libcurl can parse, or no libcurl
};

// The kind of `url`. Safe from any thread.
CommandUrlKind ClassifyCommandUrl(std::string_view url);

// Whether a command may be posted to an address of this kind: https and plain loopback always;
// plain HTTP elsewhere only when `httpsOnly` is off and the command carries no password.
bool CommandUrlAllowed(CommandUrlKind kind, bool httpsOnly, bool carriesPassword);

// Whether an address that a server handed over (a game server's command address, a resource
// pack's download address) may be used: https always; plain HTTP only to loopback and only
// while `loopbackHttp` allows it; nothing else.
bool ServerAddressAllowed(std::string_view url, bool loopbackHttp);
// The same under the setting "ServerAddressesLoopbackHttp" (loopback allowed when "true").
bool ServerAddressAllowed(std::string_view url);

}  // namespace platform
