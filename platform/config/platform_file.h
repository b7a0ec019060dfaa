#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

using PlatformFileValues = std::map<std::string, std::string, std::less<>>;

// Reads "key = value" lines: a byte-order mark is dropped; lines end at CR or LF; bytes below
// 32 at a line's start are skipped; "//" starts a comment line; a line splits at its first
// "=" and is ignored when either side is empty; key and value are trimmed and "\n" in a value
// becomes a line break; a repeated key keeps its last value.
PlatformFileValues ReadPlatformFile(std::string_view text);

}  // namespace platform
