#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The whole content of the regular file `file`, read in as few calls as its size allows; nothing
// when it is missing, no regular file or cannot be read. Safe from any thread.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);
// The same as bytes.
std::optional<std::vector<uint8_t>> ReadWholeFileBytes(const std::filesystem::path& file);

}  // namespace engine
