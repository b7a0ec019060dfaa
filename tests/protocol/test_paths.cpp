/*
 * Finds the repository root and lists the text files that tests read from below it.
 */
#include "test_paths.h"

#include <algorithm>
#include <cstdlib>

namespace qxtest {

std::filesystem::path RepoRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("QX_SOURCE_DIR"); env != nullptr && *env != '\0') {
        return env;
    }
    return QX_REPO_ROOT;
}

std::vector<std::filesystem::path> TextFilesUnder(const std::string& relativeFolder) {
    std::vector<std::filesystem::path> files;
    std::filesystem::path dir = RepoRoot() / relativeFolder;
    // A missing folder gives an empty list instead of an exception, so callers must check for
    // emptiness themselves.
    if (!std::filesystem::is_directory(dir)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace qxtest
