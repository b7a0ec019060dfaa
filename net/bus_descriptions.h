#pragma once

#include <string>

namespace net {

struct MsgNode;
struct RspMsgCntx;

// How a command reply frame reads on a watcher of the bus (the driver's trace): its message id,
// result code and body length, e.g. "RspMsgCntx msgId=1001 code=0 cmdLen=52"; never the body.
std::string DescribeReplyFrame(const RspMsgCntx& frame);
// The same for a message of the long connection: "MsgNode msgId=6101 retCode=0 msgLen=3".
std::string DescribeLinkMessage(const MsgNode& message);

// Makes the two descriptions the bus's for its watchers. Main thread, at start.
void InstallBusDescriptions();

}  // namespace net
