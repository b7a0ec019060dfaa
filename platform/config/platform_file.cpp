/*
 * Turns platform file text into a map in one forward pass, working on views of the input and
 * copying only when an entry is stored. Lines that yield no entry are dropped without a report.
 */
#include "platform/config/platform_file.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    // The cast matters where char is signed: bytes of 128 and above would count as negative, hence
    // below 32, and UTF-8 text would be trimmed away.
    while (!s.empty() && (space(s.front()) || static_cast<unsigned char>(s.front()) < 32)) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (space(s.back()) || static_cast<unsigned char>(s.back()) < 32)) {
        s.remove_suffix(1);
    }
    return s;
}

std::string UnescapeLineBreaks(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

PlatformFileValues ReadPlatformFile(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    PlatformFileValues values;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        // For a last line without a break this becomes size() + 1, which ends the loop. CR LF
        // yields an extra empty line, dropped for having no "=".
        pos = end + 1;
        while (!line.empty() && static_cast<unsigned char>(line.front()) < 32) {
            line.remove_prefix(1);
        }
        if (line.substr(0, 2) == "//") {
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        if (key.empty() || value.empty()) {
            continue;
        }
        // Unescaping comes after trimming, so a break written as "\n" at the end of a value
        // survives.
        values.insert_or_assign(std::string(key), UnescapeLineBreaks(value));
    }
    return values;
}

}  // namespace platform
