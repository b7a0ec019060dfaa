#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// A language table read from "key = value" text.
struct KeyValueTable {
    std::map<std::string, std::string, std::less<>> entries;
    // 1-based numbers of the lines that were neither an entry, a comment nor blank.
    std::vector<int> rejected_lines;
};

// Reads "key = value" lines: a line that does not begin with "//" and splits at its first "="
// into a key and a value, both non-empty once trimmed of white space, is one entry; "\n" (a
// backslash and n) in the value becomes a line feed; a later line with the same key wins.
// Other non-blank lines are rejected and listed. Never fails.
KeyValueTable ParseKeyValueTable(std::string_view text);

// The UI's localisation: one table per language name, the selected language and lookups in it.
// Tables come from Set or from the load function, which is asked for a language's bytes when
// it is selected. Main thread only.
class Localization {
  public:
    using LoadFunction =
        std::function<std::optional<std::vector<uint8_t>>(std::string_view language)>;

    // Installs the hook that supplies a language's "key = value" bytes (empty: none).
    static void SetLoadFunction(LoadFunction load);
    // Selects `language`: its table from Set, else through the load function. Returns false
    // when neither has it; the previous language and table stay.
    static bool SetLanguage(std::string_view language);
    static const std::string& language();
    // Sets (replaces) the table of `language`; selected tables take effect at once.
    static void Set(std::string_view language,
                    std::map<std::string, std::string, std::less<>> table);

    // True when the selected table has `key`.
    static bool Exists(std::string_view key);
    // The selected table's text for `key`; the key itself when it has none.
    static std::string Get(std::string_view key);
    // Changes whenever the selected table changes (lets labels refresh themselves).
    static uint64_t version();
    // Forgets every table, the language and the load function (tests).
    static void Reset();
};

}  // namespace engine::ui
