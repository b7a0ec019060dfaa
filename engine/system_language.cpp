/*
 * Turns the locale text of the environment into a language name. SystemLanguage picks the variable
 * and hands its text to LanguageOfLocale, which drops codeset and modifier, splits language from
 * territory and looks the lower-cased code up in a fixed table. Chinese is settled before the
 * table, because its name depends on the territory. Nothing is cached between calls.
 */
#include "engine/system_language.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

struct Language {
    const char* code;
    const char* name;
};

// ISO 639-1 codes of the languages a table might be written for.
constexpr Language kLanguages[] = {
    {"en", "English"},    {"fr", "French"},   {"de", "German"},     {"es", "Spanish"},
    {"it", "Italian"},    {"pt", "Portuguese"}, {"ru", "Russian"},  {"ja", "Japanese"},
    {"ko", "Korean"},     {"nl", "Dutch"},    {"pl", "Polish"},     {"tr", "Turkish"},
    {"ar", "Arabic"},     {"th", "Thai"},     {"vi", "Vietnamese"}, {"id", "Indonesian"},
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // std::tolower is undefined for negative values other than EOF, so a char above 127 must
        // pass through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

}  // namespace

std::string LanguageOfLocale(std::string_view locale) {
    // "language[_territory][.codeset][@modifier]"
    const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    if (base == "C" || base == "POSIX") {
        return "English";
    }
    const size_t cut = base.find_first_of("_-");
    const std::string language = Lower(base.substr(0, cut));
    // Without the npos test, cut + 1 would wrap to 0 and "zh" would become its own territory.
    const std::string territory = cut == std::string_view::npos ? "" : Lower(base.substr(cut + 1));
    if (language == "zh") {
        if (territory.empty()) {
            return "Chinese";
        }
        // "zh-Hant" gives "hant" and so traditional; "zh_CN" gives "cn" and falls to simplified.
        const bool traditional =
            territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant";
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    for (const Language& l : kLanguages) {
        if (language == l.code) {
            return l.name;
        }
    }
    return "Unknown";
}

std::string SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return LanguageOfLocale(value);
        }
    }
    return "Unknown";
}

}  // namespace engine
