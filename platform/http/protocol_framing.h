#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The framing of protocol requests and replies, filled in by the network layer: packing one
// message into a request frame and splitting a reply into frames, each of which it broadcasts
// (CST_NETWORK_CMD_GLOBAL, then CST_NETWORK_CMD) in reply order. Main thread only.
class ProtocolFraming {
  public:
    virtual ~ProtocolFraming() = default;
    // The request frame of message `msgId` with serialized record `payload`, or std::nullopt
    // when it cannot be packed (nothing is then sent).
    virtual std::optional<std::vector<uint8_t>> PackMsg(int32_t msgId, const std::string& sessionId,
                                                        const std::vector<uint8_t>& payload) = 0;
    // Splits `reply` and broadcasts its frames; returns the message ids of the frames broadcast,
    // in reply order, or nothing (broadcasting nothing) when the reply is malformed.
    virtual std::optional<std::vector<int32_t>> ParseRspCmd(const std::vector<uint8_t>& reply) = 0;
    // True when the request or the reply of `msgId` holds a password, so it never travels over
    // plain HTTP outside loopback, whatever the settings allow for other messages.
    virtual bool CarriesPassword(int32_t msgId) const = 0;
};

}  // namespace platform
