#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/tcp/msg_node.h"

namespace net {

// Cuts the byte stream that the battle server sends into messages. Each frame is a 9-byte
// header (total = 5 + body length, 32-bit big-endian; a code byte; the message id, 32-bit
// big-endian) and then the body; frames follow each other with no separator, and a frame may
// span any number of reads while one read may hold any number of frames. The state between two
// reads is kept here. Bodies are handed on as received (still XORed). One thread at a time.
class TcpLcReassembler {
  public:
    enum class ParserState : std::int32_t {
        E_LC_PARSER_STATE_HEADER = 0,
        E_LC_PARSER_STATE_BODY = 1,
        E_LC_PARSER_STATE_MAX = 2,
    };
    // The header of the frame being received.
    struct MsgHeaderCntx {
        std::int32_t msgType = 0;
        std::uint8_t retCode = 0;
        std::int32_t bodyLen = 0;
    };
    // How a read was taken.
    enum class Result {
        kOk,             // every byte used; an unfinished frame waits for the next read
        kTotalTooSmall,  // a header's total is below 5: the stream is out of step
        kBodyTooLong,    // a header announces a body above MAX_MSG_POOL_LEN
        kNoMemory,       // the body buffer could not be had
    };

    static constexpr std::int32_t MAX_HEADER_LEN = 9;
    // The largest body accepted, in bytes.
    static constexpr std::int32_t MAX_MSG_POOL_LEN = 2097152;

    // Appends to `out`, in stream order, every message that `data` completes: msgLen is the body
    // length, msg the body (empty for a frame of total 5). On any result other than kOk the
    // frames completed before the fault are in `out`, the rest of `data` is not used and the
    // reassembler starts over with a fresh header; the stream is then unusable, since nothing
    // marks where the next frame begins.
    Result recvResponse(std::span<const std::uint8_t> data, std::vector<MsgNode>& out);

    // Forgets a partly received frame.
    void Reset();

    ParserState parserState() const { return parserState_; }
    // Header bytes and body bytes of the unfinished frame received so far.
    std::int32_t headerCount() const { return headerCount_; }
    std::int32_t bodyCount() const { return static_cast<std::int32_t>(msgBody_.size()); }

  private:
    // Parses the completed header; kOk when a body (or an empty message) follows.
    Result TakeHeader(std::vector<MsgNode>& out);

    ParserState parserState_ = ParserState::E_LC_PARSER_STATE_HEADER;
    std::array<std::uint8_t, MAX_HEADER_LEN> msgHeader_{};
    std::int32_t headerCount_ = 0;
    std::vector<std::uint8_t> msgBody_;
    MsgHeaderCntx msgHeaderCntx_;
};

}  // namespace net
