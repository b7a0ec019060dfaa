#pragma once

#include <string>
#include <string_view>

namespace core {

// The MD5 name of a text: the MD5 digest of its bytes (UTF-8, as given) written as 32
// lower-case hexadecimal digits. Bundle files of effects and character models are named so.
// Returns "" only if the digest library fails. Safe from any thread.
std::string Md5Name(std::string_view text);

}  // namespace core
