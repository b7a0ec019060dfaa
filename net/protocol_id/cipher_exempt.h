#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "net/protocol_id/protocol_id.h"

namespace net {

// The ids whose bodies travel without the payload cipher in both directions: the logins,
// registrations, version checks and server lists that run before (or set) the payload key.
// Every other id is ciphered whenever a key is set.
inline constexpr std::array<ProtocolId, 12> kCipherExemptIds = {
    ProtocolId::E_LOGIN_GAME_SERVER_1001,     ProtocolId::E_RELOGIN_1004,
    ProtocolId::E_GET_ALL_CHAT_DATA_MSG_5010, ProtocolId::E_GET_GAME_SERVER_LIST_10001,
    ProtocolId::E_LOGIN_LOGIN_SERVER_10002,   ProtocolId::E_REGISTER_ACCOUNT_10007,
    ProtocolId::E_QUICK_REGISTER_10010,       ProtocolId::E_BIND_ACCOUNT_10111,
    ProtocolId::E_CHECK_GAME_VERSION_16001,   ProtocolId::E_CHECK_EXTERNAL_VERSION_16002,
    ProtocolId::E_DEVICE_ACTIVE_21000,        ProtocolId::E_LOGIN_AUCTION_SERVER_5000000,
};

// True when bodies of `id` are never ciphered. The test is on the value alone, so it holds for
// both names of 10001 and for values that are no member (false).
constexpr bool IsCipherExempt(std::int32_t id) {
    return std::any_of(kCipherExemptIds.begin(), kCipherExemptIds.end(),
                       [id](ProtocolId e) { return ToInt(e) == id; });
}

}  // namespace net
