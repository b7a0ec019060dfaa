/*
 * Builds request frames and splits replies into frames, ciphering bodies with one process-wide
 * key. PackPayload writes a request, and ParseRspCmd walks a reply header by header, giving each
 * body to TakeBody. A login reply changes the shared state on the way: its session id goes to
 * HttpMgr and becomes the key for bodies handled from then on, later frames of the same reply
 * included. Message ids exempt from the cipher travel plain in both directions, which is how a
 * login reply can be read before there is a key.
 */
#include "net/framing/qx_protocol.h"

#include <new>
#include <utility>

#include "core/dialogs/qx_query_window.h"
#include "core/files/qx_settings.h"
#include "engine/log.h"
#include "engine/ui/localization.h"
#include "net/framing/frame_bytes.h"
#include "net/protocol_id/cipher_exempt.h"
#include "platform/http/http_mgr.h"
#include "protocol_catalogue/schema/login_road.h"
#include "protocol_catalogue/schema/version_registration.h"

namespace net {
namespace {

constexpr size_t kSessionKeyConstantLength = 6;
// The length field of a reply counts what follows it: one byte of code and four of message id,
// then the body.
constexpr std::int32_t kFrameWithoutBody = 5;

struct ProtocolState {
    PayloadCipher cipher;
};

// Built on first use, so it does not depend on the order in which other statics are set up.
ProtocolState& State() {
    static ProtocolState state;
    return state;
}

// Empty when the text will do. Four bytes give "(it has 4 bytes)"; six bytes with one outside
// ASCII, or a NUL, add "not all of them ASCII".
std::optional<std::string> ConstantFault(const std::string& text) {
    bool ascii = text.size() == kSessionKeyConstantLength;
    for (char c : text) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80 && c != '\0';
    }
    if (ascii) {
        return std::nullopt;
    }
    return "settings: \"SessionKeyConstant\" must be 6 ASCII characters (it has " +
           std::to_string(text.size()) + " bytes" +
           (text.size() == kSessionKeyConstantLength ? ", not all of them ASCII)" : ")");
}

std::vector<std::uint8_t> LoadSessionKeyConstant() {
    const std::string text = core::QxSettings::Get("SessionKeyConstant");
    if (const std::optional<std::string> fault = ConstantFault(text)) {
        engine::log::Error(*fault);
        return {};
    }
    return {text.begin(), text.end()};
}

// Why a reply is refused, with the line the engine log gets.
enum class ReplyFault { HeaderShort, LengthBelowHeader, BodyShort, NoMemory, TooManyFrames };

// Returns nullopt so that a caller can log and refuse in one statement.
std::nullopt_t Refuse(ReplyFault fault) {
    switch (fault) {
        case ReplyFault::HeaderShort:
            engine::log::Error("ParseCmd Not enough header's data");
            break;
        case ReplyFault::LengthBelowHeader:
            engine::log::Error("ParseCmd body's length < 0");
            break;
        case ReplyFault::BodyShort:
            engine::log::Error("ParseCmd Not enough body's data");
            break;
        case ReplyFault::NoMemory:
            engine::log::Error("ParseCmd Not enough memory....");
            break;
        case ReplyFault::TooManyFrames:
            engine::log::Error("ParseCmd more than " +
                               std::to_string(QxProtocol::kMaxFramesPerReply) +
                               " frames in one reply");
            break;
    }
    return std::nullopt;
}

bool IsLoginReply(std::int32_t msgId) {
    return msgId == ToInt(ProtocolId::E_LOGIN_GAME_SERVER_1001) ||
           msgId == ToInt(ProtocolId::E_RELOGIN_1004);
}

}  // namespace

// A request is one byte of session length, the session, the message id and the body, with no total
// length: session "abc" and a 10-byte body make 1 + 3 + 4 + 10 = 18 bytes.
std::optional<std::vector<std::uint8_t>> QxProtocol::PackPayload(
    std::int32_t msgId, std::string_view session, std::span<const std::uint8_t> body) {
    // The session's length has a single byte in the frame.
    if (session.size() > 255) {
        engine::log::Error("message " + ProtocolIdName(msgId) +
                           " not packed: the session id is longer than 255 bytes");
        return std::nullopt;
    }
    std::vector<std::uint8_t> frame(1 + session.size() + 4 + body.size());
    std::uint8_t* p = frame.data();
    *p++ = static_cast<std::uint8_t>(session.size());
    p = std::copy(session.begin(), session.end(), p);
    PutInt32BigEndian(p, msgId);
    p += 4;
    if (IsCipherExempt(msgId)) {
        std::copy(body.begin(), body.end(), p);
    } else {
        EncryptData(body, p);
    }
    return frame;
}

// Gives all frames of a reply or nothing; an empty reply is an empty list, not a fault. The loop
// alternates between a header and its body, and the reply may end only where a header would start.
std::optional<std::vector<RspMsgCntx>> QxProtocol::ParseRspCmd(std::span<const std::uint8_t> data) {
    std::vector<RspMsgCntx> frames;
    ParserState state = ParserState::E_STATE_HEADER;
    size_t pos = 0;
    std::int32_t total = 0;
    std::uint8_t code = 0;
    std::int32_t msgId = 0;
    for (;;) {
        const size_t left = data.size() - pos;
        if (state == ParserState::E_STATE_HEADER) {
            if (left == 0) {
                return frames;
            }
            if (frames.size() == kMaxFramesPerReply) {
                return Refuse(ReplyFault::TooManyFrames);
            }
            if (left < MAX_HEADER_LEN) {
                return Refuse(ReplyFault::HeaderShort);
            }
            // The length fills bytes 0 to 3, the code byte 4 and the message id bytes 5 to 8.
            total = GetInt32BigEndian(data.data() + pos);
            code = data[pos + 4];
            msgId = GetInt32BigEndian(data.data() + pos + 5);
            pos += MAX_HEADER_LEN;
            if (total == kFrameWithoutBody) {
                frames.push_back({static_cast<ProtocolId>(msgId), code, 0, std::nullopt});
            } else if (total < kFrameWithoutBody) {
                // The length is signed, so a negative one is refused here as well, before it could
                // turn into a huge size_t below.
                return Refuse(ReplyFault::LengthBelowHeader);
            } else {
                state = ParserState::E_STATE_BODY;
            }
            continue;
        }
        // A length of 12 means a body of 12 - 5 = 7 bytes.
        const auto length = static_cast<size_t>(total - kFrameWithoutBody);
        // Checked before the buffer is made, so a false length cannot ask for more memory than the
        // reply itself has bytes.
        if (left < length) {
            return Refuse(ReplyFault::BodyShort);
        }
        std::vector<std::uint8_t> body;
        try {
            body.resize(length);
        } catch (const std::bad_alloc&) {
            return Refuse(ReplyFault::NoMemory);
        }
        // TakeBody has logged its own reason, so Refuse is not called.
        if (!TakeBody(msgId, code, data.subspan(pos, length), body)) {
            return std::nullopt;
        }
        pos += length;
        frames.push_back({static_cast<ProtocolId>(msgId), code, static_cast<std::int32_t>(length),
                          std::move(body)});
        state = ParserState::E_STATE_HEADER;
    }
}

// Fills `body`, already sized like `from`, with the plain bytes and acts on login replies. False
// only when a login reply's body cannot be read, which refuses the whole reply.
bool QxProtocol::TakeBody(std::int32_t msgId, std::uint8_t code, std::span<const std::uint8_t> from,
                          std::vector<std::uint8_t>& body) {
    if (!IsCipherExempt(msgId)) {
        EncryptData(from, body.data());
        return true;
    }
    std::copy(from.begin(), from.end(), body.begin());
    if (!IsLoginReply(msgId)) {
        return true;
    }
    try {
        // A login reply with a nonzero code carries an error message instead of a session: it is
        // shown to the player, the key stays as it was, and the frame still reaches the caller.
        if (code != 0) {
            const std::shared_ptr<protocol::ErrSC> error = GetErrorMsg(body);
            core::QxQueryWindow::ShowQueryWindow(engine::ui::Localization::Get("TIP"),
                                                 error->msg().value_or(""), "", "", {}, {}, true);
        } else if (msgId == ToInt(ProtocolId::E_LOGIN_GAME_SERVER_1001)) {
            TakeSession(PBDeserialize<protocol::LoginSC>(body)->sessionId());
        } else {
            TakeSession(PBDeserialize<protocol::ReloginSC>(body)->sessionId());
        }
    } catch (const protocol::wire::WireError& e) {
        engine::log::Error("ParseCmd unreadable body of " + ProtocolIdName(msgId) + ": " +
                           e.what());
        return false;
    }
    return true;
}

void QxProtocol::TakeSession(const std::optional<std::string>& sessionId) {
    const std::string session = sessionId.value_or("");
    platform::HttpMgr::SetSessionId(session);
    // An empty session id keeps the key in force (SetEncryptKey ignores it), on 1001 as on 1004:
    // a server that hands over no new session goes on ciphering with the key it handed out last.
    SetEncryptKey(session);
}

void QxProtocol::SetEncryptKey(std::string_view key) {
    if (key.empty()) {
        return;
    }
    // Replaces the cipher as a whole. If the constant was refused, the derived key is empty and
    // bodies then pass unchanged.
    State().cipher = PayloadCipher(SessionKey(key, SessionKeyConstant()));
}

bool QxProtocol::HasEncryptKey() {
    return State().cipher.HasKey();
}

void QxProtocol::ForgetEncryptKey() {
    State().cipher = PayloadCipher();
}

// The setting is read once, at the first call, so a fault is logged once and later changes to the
// setting do not reach the key.
std::span<const std::uint8_t> QxProtocol::SessionKeyConstant() {
    static const std::vector<std::uint8_t> constant = LoadSessionKeyConstant();
    return constant;
}

std::optional<std::string> QxProtocol::SessionKeyConstantFault() {
    // Reads the setting afresh and logs nothing, leaving the caller to report the fault.
    return ConstantFault(core::QxSettings::Get("SessionKeyConstant"));
}

std::shared_ptr<protocol::ErrSC> QxProtocol::GetErrorMsg(std::span<const std::uint8_t> bytes) {
    return PBDeserialize<protocol::ErrSC>(bytes);
}

// Serves both directions, since XOR with the same key undoes itself; without a key it copies.
void QxProtocol::EncryptData(std::span<const std::uint8_t> from, std::uint8_t* to) {
    State().cipher.ApplyTo(from, to);
}

}  // namespace net
