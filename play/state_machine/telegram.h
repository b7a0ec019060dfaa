#pragma once

#include <any>
#include <cstdint>
#include <utility>

namespace play::MyStateMachine {

// One message between entities: who sent it to whom, its id, when it is due (seconds of real
// time since start-up once queued; the delay while it is being built) and what it carries.
// Plain data.
struct Telegram {
    Telegram() = default;
    Telegram(float delay, int64_t sender, int64_t receiver, int32_t msgId, std::any userData)
        : mSender(sender),
          mReceiver(receiver),
          mMsgId(msgId),
          mDispatchTime(delay),
          mUserData(std::move(userData)) {}

    int64_t mSender = 0;
    int64_t mReceiver = 0;
    int32_t mMsgId = 0;
    float mDispatchTime = 0;
    std::any mUserData;
};

}  // namespace play::MyStateMachine
