/*
 * Turns wire failures into WireError exceptions and gives each error kind a fixed short name. Both
 * fail functions leave by throwing, so code after a call to them doesn't run.
 */
#include "protocol/wire/wire_error.h"

namespace protocol::wire {

// The views point at string literals and stay valid for the whole run. A value that matches no
// case gives "unknown".
std::string_view ErrorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Truncated:
            return "truncated";
        case ErrorKind::InvalidKey:
            return "invalid-key";
        case ErrorKind::WireType:
            return "wire-type";
        case ErrorKind::Bool:
            return "bool";
        case ErrorKind::Enum:
            return "enum";
        case ErrorKind::Null:
            return "null";
        case ErrorKind::Depth:
            return "depth";
        case ErrorKind::Length:
            return "length";
        case ErrorKind::Varint:
            return "varint";
        case ErrorKind::InvalidCast:
            return "invalid-cast";
    }
    return "unknown";
}

void Fail(ErrorKind kind, std::string_view message) {
    throw WireError(kind, std::string(message));
}

// For the name `a.Color` and value 7 the message reads: No a.Color enum is mapped to the
// wire-value 7.
void FailEnum(std::string_view enumFullName, long long value) {
    throw WireError(ErrorKind::Enum, "No " + std::string(enumFullName) +
                                         " enum is mapped to the wire-value " +
                                         std::to_string(value));
}

}  // namespace protocol::wire
