#include "core/utils/qx_string_utils.h"

#include <charconv>

#include "core/utils/qx_md5.h"

namespace core {

bool QxStringUtils::IsNumeric(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!IsNumeric(c)) {
            return false;
        }
    }
    return true;
}

bool QxStringUtils::IsQQ(std::string_view text) {
    return text.size() >= 5 && text.front() != '0' && IsNumeric(text);
}

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAsciiAlnum(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

// Whether an address of the form "local@domain.tld" starts at the "@" at `at`: the local part
// ends in a letter or digit; the domain starts with one, runs over letters, digits, "." and
// "-" (no two of those two in a row), and has a "." after a letter or digit that is followed by
// two letters. This is the pattern
// [A-Za-z0-9](([_.-]?[a-zA-Z0-9]+)*)@([A-Za-z0-9]+)(([.-]?[a-zA-Z0-9]+)*)\.([A-Za-z]{2,})
// searched anywhere in the text, matched in linear time.
bool AddressAt(std::string_view text, size_t at) {
    if (at == 0 || !IsAsciiAlnum(text[at - 1]) || at + 1 >= text.size() ||
        !IsAsciiAlnum(text[at + 1])) {
        return false;
    }
    for (size_t k = at + 2; k < text.size(); ++k) {
        char c = text[k];
        bool separator = c == '.' || c == '-';
        if (!IsAsciiAlnum(c) && !separator) {
            return false;
        }
        if (separator && !IsAsciiAlnum(text[k - 1])) {
            return false;  // two separators in a row end the domain
        }
        if (c == '.' && k + 2 < text.size() && IsAsciiLetter(text[k + 1]) &&
            IsAsciiLetter(text[k + 2])) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool QxStringUtils::IsEmail(std::string_view text) {
    if (text.size() < 6) {
        return false;
    }
    for (size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        if (AddressAt(text, at)) {
            return true;
        }
    }
    return false;
}

bool QxStringUtils::IsNumericAndLetter(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !IsNumeric(c)) {
            return false;
        }
    }
    return true;
}

std::string QxStringUtils::Format(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        size_t close = format[i] == '{' ? format.find('}', i) : std::string_view::npos;
        size_t index = 0;
        if (close != std::string_view::npos) {
            const char* first = format.data() + i + 1;
            const char* last = format.data() + close;
            auto [ptr, ec] = std::from_chars(first, last, index);
            if (ec == std::errc() && ptr == last && first != last && index < args.size()) {
                out += args[index];
                i = close + 1;
                continue;
            }
        }
        out += format[i++];
    }
    return out;
}

std::string QxStringUtils::CentReplaceToUsd(std::string text) {
    static constexpr std::string_view kFrom = "Cent";
    static constexpr std::string_view kTo = "USD";
    for (size_t at = text.find(kFrom); at != std::string::npos;
         at = text.find(kFrom, at + kTo.size())) {
        text.replace(at, kFrom.size(), kTo);
    }
    return text;
}

std::string QxStringUtils::GetMD5(std::string_view text) {
    return Md5Name(text);
}

}  // namespace core
