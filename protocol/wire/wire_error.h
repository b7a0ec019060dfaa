#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace protocol::wire {

// What went wrong while writing or reading protocol bytes.
enum class ErrorKind {
    Truncated,    // the input ends inside a key, a varint or a fixed-width value
    InvalidKey,   // field number 0 (or a key wider than 32 bits)
    WireType,     // wire type 6 or 7, or a wire type the field's kind cannot take
    Bool,         // a bool value other than 0 or 1
    Enum,         // a number that is no member of the enumeration
    Null,         // a null record, or a null value where the writer needs one
    Depth,        // records nested deeper than the limit
    Length,       // a length prefix that reaches beyond the input
    Varint,       // a varint longer than ten bytes
    InvalidCast,  // a generic value that is not of the key's type
};

// The short name of a kind as the byte-row files spell it ("truncated", "invalid-key", ...).
std::string_view ErrorKindName(ErrorKind kind);

// The one error the codec and the type model raise. Carries its kind for callers that branch on it.
class WireError : public std::runtime_error {
  public:
    WireError(ErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    ErrorKind kind() const { return kind_; }

  private:
    ErrorKind kind_;
};

// Throws WireError; out of line so the hot paths stay small.
[[noreturn]] void Fail(ErrorKind kind, std::string_view message);
[[noreturn]] void FailEnum(std::string_view enumFullName, long long value);

}  // namespace protocol::wire
