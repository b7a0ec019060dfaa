/*
 * Turns reply frames and link messages into one-line texts and installs the functions that do so
 * as the bus describers for their types.
 */
#include "net/bus_descriptions.h"

#include "core/events/event_signatures.h"
#include "net/framing/qx_protocol.h"
#include "net/tcp/msg_node.h"

namespace net {

std::string DescribeReplyFrame(const RspMsgCntx& frame) {
    return "RspMsgCntx msgId=" + std::to_string(ToInt(frame.msgId)) +
           " code=" + std::to_string(frame.code) + " cmdLen=" + std::to_string(frame.cmdLen);
}

std::string DescribeLinkMessage(const MsgNode& message) {
    return "MsgNode msgId=" + std::to_string(message.msgId) +
           " retCode=" + std::to_string(message.retCode) +
           " msgLen=" + std::to_string(message.msgLen);
}

// Stores plain function pointers, so calling it again changes nothing; until it runs, the
// describers keep their earlier values.
void InstallBusDescriptions() {
    core::BusArgDescriber<RspMsgCntx>::describe = &DescribeReplyFrame;
    core::BusArgDescriber<MsgNode>::describe = &DescribeLinkMessage;
}

}  // namespace net
