#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/framing/payload_cipher.h"
#include "net/protocol_id/protocol_id.h"
#include "protocol/record_codec.h"

namespace protocol {
class ErrSC;
}  // namespace protocol

namespace net {

// One reply frame as parsed from an HTTP reply and broadcast on the event bus. A plain value,
// owned by whoever keeps it.
struct RspMsgCntx {
    ProtocolId msgId{};
    // 0: success; any other value: the body is an ErrSC.
    std::uint8_t code = 0;
    // The body's length; 0 for a frame without body.
    std::int32_t cmdLen = 0;
    // The body after the payload cipher; nothing for a frame without body.
    std::optional<std::vector<std::uint8_t>> cmd;

    ProtocolId msgType() const { return msgId; }
};

// The frames of the HTTP protocol and the payload cipher, beside the serialization entries it
// inherits (PBSerialize, PBDeserialize).
//
// Request frame: one byte with the session id's UTF-8 length, the session id, the message id as
// a big-endian 32-bit number, then the body. Reply: zero or more frames back to back, each a
// big-endian 32-bit count of the bytes that follow (5 + body length), a result code byte, the
// big-endian message id and the body. Bodies of ids that are not cipher-exempt are XORed with the
// payload key once one is set.
//
// The payload key is process-wide state, set by a successful game-server login or relogin reply
// from the session id it carries; that session id also becomes HttpMgr's. Main thread only; no
// frame, body, session id or key ever reaches a log line.
class QxProtocol : public protocol::RecordCodec {
  public:
    using RspMsgCntx = net::RspMsgCntx;

    using protocol::RecordCodec::PBDeserialize;
    // A frame's body (RspMsgCntx::cmd) read as T; a frame without body gives a T at its initial
    // values. Raises wire::WireError on a body that does not decode.
    template <class T, class Body>
    requires std::same_as<Body, std::optional<std::vector<std::uint8_t>>>
    static auto PBDeserialize(const Body& body) {
        return PBDeserialize<T>(body ? std::span<const std::uint8_t>(*body)
                                     : std::span<const std::uint8_t>());
    }

    // Length of a reply frame's header.
    static constexpr int MAX_HEADER_LEN = 9;
    // The most frames one reply may hold: a reply of millions of tiny frames would hold the main
    // thread for seconds while it is split and broadcast.
    static constexpr size_t kMaxFramesPerReply = 16384;
    // The two steps of splitting a reply.
    enum class ParserState { E_STATE_HEADER = 0, E_STATE_BODY = 1 };

    // The request frame of record `cmd` under `msgId` and `session`, or nothing when the session
    // id is longer than 255 bytes (its length would not fit the length byte; the engine log says
    // so). Raises wire::WireError when the record cannot be written (a null record among them).
    template <class T>
    static std::optional<std::vector<std::uint8_t>> PackMsg(std::int32_t msgId,
                                                            std::string_view session,
                                                            const T& cmd) {
        return PackPayload(msgId, session, PBSerialize(cmd));
    }
    // The same for a body already serialized.
    static std::optional<std::vector<std::uint8_t>> PackPayload(std::int32_t msgId,
                                                                std::string_view session,
                                                                std::span<const std::uint8_t> body);

    // The frames of `data` in reply order, bodies deciphered; an empty list for empty data.
    // Nothing when the reply is refused: a cut-off header or body, a length below 5, a body that
    // cannot be allocated, more than kMaxFramesPerReply frames, or a login reply whose body does
    // not decode; the engine log then has
    // one line ("ParseCmd ..."), and every frame of the reply is dropped. A successful 1001 or
    // 1004 frame hands the session over at once: its session id becomes HttpMgr's and keys the
    // cipher (an empty one keeps the key in force), so the frames after it in the same reply are
    // deciphered with the new key; the hand-over stays when a later frame is refused.
    // A failed one (code not 0) shows its ErrSC text in the one-button query dialog titled with
    // the localised "TIP" and changes nothing.
    static std::optional<std::vector<RspMsgCntx>> ParseRspCmd(std::span<const std::uint8_t> data);

    // Derives the payload key from `key` (a session id) and the six-character session-key
    // constant of the settings, replacing the stored key. An empty text leaves it unchanged.
    // When the constant is not six ASCII characters the engine log says so and no key is kept.
    static void SetEncryptKey(std::string_view key);
    // True once a payload key is stored.
    static bool HasEncryptKey();
    // Drops the payload key: the state before the first login reply.
    static void ForgetEncryptKey();
    // The session-key constant of the settings ("SessionKeyConstant"): six ASCII bytes, or empty
    // when the setting is missing or malformed. The TCP connection keys its cipher with it.
    static std::span<const std::uint8_t> SessionKeyConstant();
    // Why the setting "SessionKeyConstant" as it stands now cannot key the cipher (named in the
    // text, its value never shown); nothing when it is six ASCII characters.
    static std::optional<std::string> SessionKeyConstantFault();

    // The body decoded as ErrSC (a default one for an empty body). Raises wire::WireError.
    static std::shared_ptr<protocol::ErrSC> GetErrorMsg(std::span<const std::uint8_t> bytes);

  private:
    // Writes `from` XORed with the payload key to `to`; its own inverse; a copy without a key.
    static void EncryptData(std::span<const std::uint8_t> from, std::uint8_t* to);
    // The session hand-over of a successful login reply.
    static void TakeSession(const std::optional<std::string>& sessionId);
    // The body of a reply frame into `body` (sized to it): deciphered, or for 1001 and 1004 read
    // for the login; false when a login body does not decode.
    static bool TakeBody(std::int32_t msgId, std::uint8_t code, std::span<const std::uint8_t> from,
                         std::vector<std::uint8_t>& body);
};

}  // namespace net
