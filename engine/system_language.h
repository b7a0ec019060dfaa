#pragma once

#include <string>
#include <string_view>

namespace engine {

// The language of the user's system as a language name ("English", "Chinese",
// "ChineseSimplified", "ChineseTraditional", "French", ...), read from the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty. The C and POSIX locales count as English;
// an unset or unknown locale gives "Unknown". Read on every call; safe from any thread as long
// as nothing changes the environment meanwhile.
std::string SystemLanguage();

// The language name of a locale text such as "zh_TW.UTF-8", "de_DE@euro" or "en"; "Unknown"
// for text it does not know.
std::string LanguageOfLocale(std::string_view locale);

}  // namespace engine
