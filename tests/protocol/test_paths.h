#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qxtest {

// The repository root: QX_SOURCE_DIR when set, else the root the tests were built from.
std::filesystem::path RepoRoot();

// The *.txt files of a folder under the repository root, sorted by name.
std::vector<std::filesystem::path> TextFilesUnder(const std::string& relativeFolder);

}  // namespace qxtest
