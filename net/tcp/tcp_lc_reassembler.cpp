/*
 * Turns arbitrary slices of a byte stream into whole messages with a two-state machine.
 * recvResponse gathers nine header bytes, TakeHeader checks them and either emits an empty message
 * or switches to the body state, and the loop then fills the body buffer up to the announced
 * length. Unfinished headers and bodies survive between calls in the members, so reads must be
 * passed in stream order.
 */
#include "net/tcp/tcp_lc_reassembler.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "net/framing/frame_bytes.h"

namespace net {

namespace {
// A frame's total counts the code byte and the message id besides the body.
constexpr std::int32_t kTotalWithoutBody = 5;
}  // namespace

TcpLcReassembler::Result TcpLcReassembler::recvResponse(std::span<const std::uint8_t> data,
                                                        std::vector<MsgNode>& out) {
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t left = data.size() - pos;
        if (parserState_ == ParserState::E_LC_PARSER_STATE_HEADER) {
            const size_t take = std::min(left, static_cast<size_t>(MAX_HEADER_LEN - headerCount_));
            std::memcpy(msgHeader_.data() + headerCount_, data.data() + pos, take);
            headerCount_ += static_cast<std::int32_t>(take);
            pos += take;
            if (headerCount_ < MAX_HEADER_LEN) {
                return Result::kOk;
            }
            // Cleared before parsing, because the next header is gathered from index 0 whether or
            // not a body comes first.
            headerCount_ = 0;
            if (const Result r = TakeHeader(out); r != Result::kOk) {
                Reset();
                return r;
            }
            continue;
        }
        // At least 1 here: the body state is entered only with a positive bodyLen and left as soon
        // as the body is full, so each pass makes progress.
        const size_t missing = static_cast<size_t>(msgHeaderCntx_.bodyLen) - msgBody_.size();
        const size_t take = std::min(left, missing);
        msgBody_.insert(msgBody_.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                        data.begin() + static_cast<std::ptrdiff_t>(pos + take));
        pos += take;
        if (take < missing) {
            return Result::kOk;
        }
        out.push_back(MsgNode{msgHeaderCntx_.bodyLen, msgHeaderCntx_.retCode,
                              msgHeaderCntx_.msgType, std::move(msgBody_)});
        // A moved-from vector has an unspecified size, and the next frame's missing count relies
        // on size() being 0.
        msgBody_ = {};
        parserState_ = ParserState::E_LC_PARSER_STATE_HEADER;
    }
    return Result::kOk;
}

TcpLcReassembler::Result TcpLcReassembler::TakeHeader(std::vector<MsgNode>& out) {
    const std::int32_t total = GetInt32BigEndian(msgHeader_.data());
    const std::uint8_t code = msgHeader_[4];
    const std::int32_t id = GetInt32BigEndian(msgHeader_.data() + 5);
    // Tested before the subtraction, so a negative total cannot overflow it. A total of 5 gives an
    // empty body, 12 gives 7 bytes.
    if (total < kTotalWithoutBody) {
        return Result::kTotalTooSmall;
    }
    const std::int32_t bodyLen = total - kTotalWithoutBody;
    if (bodyLen > MAX_MSG_POOL_LEN) {
        return Result::kBodyTooLong;
    }
    msgHeaderCntx_ = {id, code, bodyLen};
    if (bodyLen == 0) {
        out.push_back(MsgNode{0, code, id, std::vector<std::uint8_t>()});
        return Result::kOk;
    }
    try {
        // With the full length reserved, the inserts in recvResponse do not reallocate, so a
        // shortage of body memory shows up here.
        msgBody_.reserve(static_cast<size_t>(bodyLen));
    } catch (const std::bad_alloc&) {
        return Result::kNoMemory;
    }
    parserState_ = ParserState::E_LC_PARSER_STATE_BODY;
    return Result::kOk;
}

void TcpLcReassembler::Reset() {
    parserState_ = ParserState::E_LC_PARSER_STATE_HEADER;
    headerCount_ = 0;
    msgBody_ = {};
    msgHeaderCntx_ = {};
}

}  // namespace net
