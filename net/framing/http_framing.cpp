/*
 * Connects the HTTP layer to the protocol's frames: requests pass straight to QxProtocol, and
 * replies are parsed there and then announced to listeners.
 */
#include "net/framing/http_framing.h"

#include <memory>

#include "core/events/messenger.h"
#include "net/framing/qx_protocol.h"
#include "platform/http/http_mgr.h"

namespace net {

std::optional<std::vector<std::uint8_t>> HttpFraming::PackMsg(
    std::int32_t msgId, const std::string& sessionId, const std::vector<std::uint8_t>& payload) {
    return QxProtocol::PackPayload(msgId, sessionId, payload);
}

std::optional<std::vector<std::int32_t>> HttpFraming::ParseRspCmd(
    const std::vector<std::uint8_t>& reply) {
    // The whole reply is parsed before the first broadcast, so a fault in the last frame keeps the
    // earlier ones from listeners too, and a session taken from a login frame is already in force
    // when they run.
    std::optional<std::vector<RspMsgCntx>> frames = QxProtocol::ParseRspCmd(reply);
    if (!frames) {
        return std::nullopt;
    }
    std::vector<std::int32_t> ids;
    ids.reserve(frames->size());
    for (const RspMsgCntx& frame : *frames) {
        // One id per frame in reply order, repeats included.
        ids.push_back(ToInt(frame.msgId));
        core::Messenger::Broadcast<core::QxMacro::CST_NETWORK_CMD_GLOBAL>(frame);
        core::Messenger::Broadcast<core::QxMacro::CST_NETWORK_CMD>(frame);
    }
    return ids;
}

bool HttpFraming::CarriesPassword(std::int32_t msgId) const {
    return msgId == ToInt(ProtocolId::E_LOGIN_LOGIN_SERVER_10002) ||
           msgId == ToInt(ProtocolId::E_REGISTER_ACCOUNT_10007) ||
           msgId == ToInt(ProtocolId::E_QUICK_REGISTER_10010);
}

void HttpFraming::Install() {
    platform::HttpMgr::SetProtocolFraming(std::make_shared<HttpFraming>());
}

}  // namespace net
