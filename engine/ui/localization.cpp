/*
 * Parses "key = value" text into tables and keeps the program's one localization state.
 * SetLanguage uses a stored table or asks the load function, parses the bytes and stores the
 * result, so a language loaded once is not requested again until Reset. Lookups go through a
 * pointer to the selected table. Changes to the selection raise a version number, which callers
 * compare to notice them.
 */
#include "engine/ui/localization.h"

#include <utility>

namespace engine::ui {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct State {
    Localization::LoadFunction load;
    std::map<std::string, Table, std::less<>> tables;
    std::string language;
    // Points into `tables`. A std::map keeps its elements in place while others are added, so the
    // pointer stays valid until the tables are dropped.
    const Table* selected = nullptr;
    uint64_t version = 0;
};

State& S() {
    static State state;
    return state;
}

std::string_view Trim(std::string_view s) {
    const char* space = " \t\r\n\f\v";
    size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

std::string Unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // Only a backslash followed by "n" is replaced; other backslashes are copied as they are.
        // The length test keeps the look-ahead inside the value when a backslash comes last.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

}  // namespace

KeyValueTable ParseKeyValueTable(std::string_view text) {
    KeyValueTable table;
    int number = 0;
    size_t start = 0;
    // `start` becomes size + 1 after the last line, which ends the loop. The `<=` lets the empty
    // line after a final line feed through, where it is skipped as blank.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++number;
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // The "//" test looks at the untrimmed line, so an indented "//" does not make a comment.
        if (line.starts_with("//") || Trim(line).empty()) {
            continue;
        }
        // Only the first "=" splits: "a = b = c" gives the key "a" and the value "b = c".
        size_t eq = line.find('=');
        std::string_view key =
            eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
        std::string_view value =
            eq == std::string_view::npos ? std::string_view() : Trim(line.substr(eq + 1));
        // A line without "=" has left both parts empty, so it is rejected here together with "= x"
        // and "x =".
        if (key.empty() || value.empty()) {
            table.rejected_lines.push_back(number);
            continue;
        }
        table.entries.insert_or_assign(std::string(key), Unescape(value));
    }
    return table;
}

void Localization::SetLoadFunction(LoadFunction load) {
    S().load = std::move(load);
}

bool Localization::SetLanguage(std::string_view language) {
    State& s = S();
    auto it = s.tables.find(language);
    if (it == s.tables.end()) {
        std::optional<std::vector<uint8_t>> bytes;
        if (s.load) {
            bytes = s.load(language);
        }
        // Returns before any state is touched, which keeps the previous language selected.
        if (!bytes) {
            return false;
        }
        std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        it = s.tables.insert_or_assign(std::string(language), ParseKeyValueTable(text).entries)
                 .first;
    }
    s.language = std::string(language);
    s.selected = &it->second;
    // Goes up even when the same language is selected again.
    ++s.version;
    return true;
}

const std::string& Localization::language() {
    return S().language;
}

void Localization::Set(std::string_view language, Table table) {
    State& s = S();
    auto it = s.tables.insert_or_assign(std::string(language), std::move(table)).first;
    // A table for a language that is not selected changes no lookup, so the version stays.
    if (s.language == language) {
        s.selected = &it->second;
        ++s.version;
    }
}

bool Localization::Exists(std::string_view key) {
    const Table* t = S().selected;
    return t != nullptr && t->find(key) != t->end();
}

std::string Localization::Get(std::string_view key) {
    const Table* t = S().selected;
    if (t != nullptr) {
        if (auto it = t->find(key); it != t->end()) {
            return it->second;
        }
    }
    return std::string(key);
}

uint64_t Localization::version() {
    return S().version;
}

void Localization::Reset() {
    State& s = S();
    // The version moves on instead of returning to 0, so a reader that remembers the old number
    // still sees a change.
    s = State{{}, {}, {}, nullptr, s.version + 1};
}

}  // namespace engine::ui
