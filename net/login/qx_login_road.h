#pragma once

#include "engine/component.h"

namespace net {

struct MsgNode;
struct RspMsgCntx;
class QxLoginWindow;

// The road of the online service as `qxgame --login` opens it, since nothing in the game does:
// the login window (window 225) and, once a game server accepts the login (a successful 1001
// reply), the long connection to the battle server that the settings name ("TcpLcTestAddress",
// "TcpLcTestPort", "TcpLcTestToken"), which nothing on the road supplies. A lost link is
// reported once in the engine log. A component on its own object, kept across scene loads.
// Main thread only.
class QxLoginRoad : public engine::Component {
  public:
    // Makes the road's object in the current scene (once) and opens the login window. Returns
    // the window, or nullptr when it cannot be opened (no scene or window manager).
    static QxLoginWindow* Open();

  private:
    void Awake() override;
    void OnDestroy() override;
    void OnFrame(const RspMsgCntx& frame);
    void OnLinkMessage(const MsgNode& message);
};

}  // namespace net
