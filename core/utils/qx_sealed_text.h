#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace core::sealed_text {

// Seals a short secret (the saved password) for a store that is not secret itself: AES-256-GCM
// under a random key kept in a file of its own that only its owner may read, so the store alone
// (a copied save, a backup, a look into the database) never holds the secret in the clear. It
// does not protect against the same user's programs, which may read the key file too. Any
// thread; one writer of a key file at a time.

// The name of the key file in the data folder.
inline constexpr const char* kKeyFileName = "credential.key";

// The sealed form of `plain` as text ("v1:" then the base64 of nonce, cipher text and tag),
// made with the key in `key_file`, which is created (owner read and write only) when missing.
// Nothing when the key cannot be read or made.
std::optional<std::string> Seal(std::string_view plain, const std::filesystem::path& key_file);

// The plain text of `sealed`; nothing when it is no sealed form, was sealed under another key or
// altered, or the key file is missing or unreadable. Never creates the key file.
std::optional<std::string> Open(std::string_view sealed, const std::filesystem::path& key_file);

}  // namespace core::sealed_text
