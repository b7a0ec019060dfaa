#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/utils/qx_parse.h"

namespace core {

// The names of an enumeration's members, for QxStringUtils::StringToEnum. Specialise it next to
// the enumeration:
//   template <> struct QxEnumNames<GameCameraType> {
//       static constexpr std::array<std::pair<std::string_view, GameCameraType>, 2> kNames{{
//           {"Start", GameCameraType::Start}, {"Run", GameCameraType::Run}}};
//   };
template <class E>
struct QxEnumNames;

// Class-wide string helpers: the shared parsers (QxParsers), validation, JSON text and enumeration
// names. No instances; stateless and safe from any thread.
class QxStringUtils : public QxParsers {
  public:
    QxStringUtils() = delete;

    // True for "0".."9".
    static bool IsNumeric(char c) { return c >= '0' && c <= '9'; }
    // True when the text is non-empty and all digits.
    static bool IsNumeric(std::string_view text);
    // True for at least 5 digits that do not begin with "0".
    static bool IsQQ(std::string_view text);
    // True when ParseInt gives more than 0.
    static bool IsPositiveInt(std::string_view text) { return ParseInt(text) > 0; }
    // True for a text of at least 6 characters that contains an e-mail address.
    static bool IsEmail(std::string_view text);
    // True when the text is non-empty and only ASCII letters and digits.
    static bool IsNumericAndLetter(std::string_view text);
    // Every "Cent" replaced by "USD".
    static std::string CentReplaceToUsd(std::string text);
    // The MD5 name, as QxUtils::GetMD5.
    static std::string GetMD5(std::string_view text);
    // `format` with every "{N}" replaced by args[N]; a placeholder without an argument, or
    // that is no plain decimal index, stays as it is.
    static std::string Format(std::string_view format, const std::vector<std::string>& args);

    // The value as JSON text (through its nlohmann to_json).
    template <class T>
    static std::string JsonSerialize(const T& value) {
        return nlohmann::json(value).dump();
    }
    // The value read from JSON text; nothing for empty text, text that is not JSON, or JSON
    // that does not fit T.
    template <class T>
    static std::optional<T> JsonDeserialize(std::string_view text) {
        if (text.empty()) {
            return std::nullopt;
        }
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded()) {
            return std::nullopt;
        }
        try {
            return parsed.get<T>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }
    // The member of E whose name equals the text exactly (QxEnumNames<E>); nothing for a name
    // that is not a member.
    template <class E>
    static std::optional<E> StringToEnum(std::string_view text) {
        for (const auto& [name, value] : QxEnumNames<E>::kNames) {
            if (name == text) {
                return value;
            }
        }
        return std::nullopt;
    }
};

}  // namespace core
