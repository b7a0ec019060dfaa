#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net_protocol_id_list.h"

namespace net {

// The message ids of the client-server protocol. An id travels in the header of every frame
// (HTTP and TCP) and tells the receiver how to read the body; the records carry no id. The
// members are not in numeric order, six values have two names each, and E_MAX (2032) is the
// last member, not an upper bound: no table may be sized or bounded by it.
enum class ProtocolId : std::int32_t {
#define QX_PROTOCOL_ID_MEMBER(name, value) name = value,
    QX_PROTOCOL_ID_LIST(QX_PROTOCOL_ID_MEMBER)
#undef QX_PROTOCOL_ID_MEMBER
};

constexpr std::int32_t ToInt(ProtocolId id) {
    return static_cast<std::int32_t>(id);
}

// One member of ProtocolId: its name as declared and its value.
struct ProtocolIdMember {
    std::string_view name;
    ProtocolId id;
};

// Every member in declaration order, both names of a value that has two. Static storage.
std::span<const ProtocolIdMember> ProtocolIdMembers();

// The id as a log line names it: the member's name ("E_LOGIN_GAME_SERVER_1001"), the two names
// of a value that has two joined by "/" in declaration order, or the decimal number of an id that
// is no member. Safe from any thread.
std::string ProtocolIdName(std::int32_t id);
inline std::string ProtocolIdName(ProtocolId id) {
    return ProtocolIdName(ToInt(id));
}

}  // namespace net
