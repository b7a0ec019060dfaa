#pragma once

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

// Locale-free parsers of configuration text. Each returns the neutral value (0, false, the
// zero vector, opaque black) for empty or malformed text and never throws. Numbers use "." as
// the decimal point whatever the process locale; leading and trailing white space and a sign
// are accepted. Stateless and safe from any thread.
namespace core::parse {

// A whole decimal number in range of the type; 0 otherwise ("1.5", "1e3", "12abc" give 0).
int32_t Int(std::string_view text);
int64_t Long(std::string_view text);
// A finite decimal number ("1.5", "-2", "3e2"); 0 otherwise, "1,5" included.
float Float(std::string_view text);
double Double(std::string_view text);
// True only for exactly "true" or "1".
bool Bool(std::string_view text);

// The text split at every "," and ";", empty parts dropped: exactly three parts give (x, y, z)
// by Float, anything else the zero vector.
glm::vec3 Vector3(std::string_view text);
// Exactly two parts give (x, y); anything else the zero vector.
glm::vec2 Vector2(std::string_view text);
// Exactly three parts give (r, g, b) / 255 with alpha 1 (not clamped); anything else opaque
// black (0, 0, 0, 1).
glm::vec4 Color(std::string_view text);
// True when Color reads a colour from `text`: exactly three parts, each a finite number.
bool IsColor(std::string_view text);

}  // namespace core::parse

namespace core {

// The parsers as class-wide members, inherited by QxUtils and QxStringUtils so both offer
// them under their own names (QxUtils::ParseInt, QxStringUtils::ParseInt).
class QxParsers {
  public:
    QxParsers() = delete;

    static int32_t ParseInt(std::string_view text) { return parse::Int(text); }
    static int64_t ParseLong(std::string_view text) { return parse::Long(text); }
    static float ParseFloat(std::string_view text) { return parse::Float(text); }
    static double ParseDouble(std::string_view text) { return parse::Double(text); }
    static bool ParseBool(std::string_view text) { return parse::Bool(text); }
    static glm::vec3 ParseVector3(std::string_view text) { return parse::Vector3(text); }
    static glm::vec2 ParseVector2(std::string_view text) { return parse::Vector2(text); }
    static glm::vec4 ParseColor(std::string_view text) { return parse::Color(text); }
};

}  // namespace core
