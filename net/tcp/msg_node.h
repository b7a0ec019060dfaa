#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace net {

// One message of the long TCP connection, as queued between the main thread and the
// connection's I/O thread and as broadcast on the bus. A plain value, owned by the queue while it
// waits and then by whoever takes it.
struct MsgNode {
    // Sent message: 4 + body length (the frame's length field). Received message: body length.
    std::int32_t msgLen = 0;
    // Received message: the frame's code (0 success, otherwise the body is an ErrSC); else 0.
    std::uint8_t retCode = 0;
    // The message id (a ProtocolId value).
    std::int32_t msgId = 0;
    // Sent message: the body, already XORed with the connection's key. Received message: the
    // body with the XOR removed, empty when the frame has none. Nothing in the lost-link notice.
    std::optional<std::vector<std::uint8_t>> msg;

    std::int32_t msgType() const { return msgId; }
};

}  // namespace net
