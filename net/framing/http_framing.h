#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/protocol_framing.h"

namespace net {

// The framing that HttpMgr uses for protocol messages: packs requests with QxProtocol and
// broadcasts each frame of a reply, in reply order, first on CST_NETWORK_CMD_GLOBAL and then on
// CST_NETWORK_CMD; a refused reply broadcasts nothing. Main thread only.
class HttpFraming final : public platform::ProtocolFraming {
  public:
    std::optional<std::vector<std::uint8_t>> PackMsg(
        std::int32_t msgId, const std::string& sessionId,
        const std::vector<std::uint8_t>& payload) override;
    std::optional<std::vector<std::int32_t>> ParseRspCmd(
        const std::vector<std::uint8_t>& reply) override;
    // The account login and the two registrations: their requests or replies hold a password.
    bool CarriesPassword(std::int32_t msgId) const override;

    // Makes a framing of this kind HttpMgr's.
    static void Install();
};

}  // namespace net
