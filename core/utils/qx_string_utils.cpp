#include "core/utils/qx_string_utils.h"

#include <regex>

#include "core/utils/qx_md5.h"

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

bool QxStringUtils::IsEmail(const std::string& text) {
    static const std::regex kPattern(
        R"([A-Za-z0-9](([_\.\-]?[a-zA-Z0-9]+)*)@([A-Za-z0-9]+)(([\.\-]?[a-zA-Z0-9]+)*)\.([A-Za-z]{2,}))");
    // Longer texts are no address, and the backtracking matcher must not see unbounded input.
    static constexpr size_t kMaxLength = 320;
    return text.size() >= 6 && text.size() <= kMaxLength && std::regex_search(text, kPattern);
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
    return qx::Md5Name(text);
}
