#pragma once

#include <cstdint>

namespace net {

// What ServerItem.state means (QxLoginWindow::ServerState).
enum class ServerState : int32_t {
    E_NORMAL = 1,
    E_MAINTAINING = 2,
    E_BUSY = 3,
    E_HOT = 4,
    E_MAX = 5,
};

}  // namespace net
