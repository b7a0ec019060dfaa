#pragma once

#include <string_view>

namespace engine {

// True for a "/"-separated relative path whose components are all real names: no leading "/",
// no "." or ".." or empty components, no backslash, drive letter or NUL byte. One trailing "/"
// (a folder) is allowed. Paths from outside (archives, templates) must pass this before they
// are joined to a folder.
constexpr bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || (path.size() >= 2 && path[1] == ':')) {
        return false;
    }
    if (path.back() == '/') {
        path.remove_suffix(1);
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace engine
