#pragma once

#include <string_view>

// Built-in addresses and placeholders of the platform layer, in one place.
namespace platform::defaults {

// The login server's web domain: plain HTTP, no path, no trailing slash.
inline constexpr std::string_view kDomain = "http://login.velmor.example";
// The game server's command address until the login road picks a server.
inline constexpr std::string_view kCmdUrl = "http://game.velmor.example:8283/home/Code";
// Base of the JSON web API; request paths are appended to it.
inline constexpr std::string_view kTinyGameUrl = "https://api.velmor.example:9999/v1/";
// Session id packed into protocol requests until a login reply replaces it (10 digits).
inline constexpr std::string_view kSessionId = "1000000001";

}  // namespace platform::defaults
