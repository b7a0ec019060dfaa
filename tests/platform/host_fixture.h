#pragma once

#include <memory>

#include "engine/host/host_bridge.h"
#include "engine/host/scripted_host.h"

namespace platform_test {

// Installs a fresh scripted host for one test and restores the off-device host afterwards.
class ScriptedHostInstalled {
  public:
    ScriptedHostInstalled() : host_(std::make_shared<engine::host::ScriptedHost>()) {
        engine::host::Install(host_);
    }
    ~ScriptedHostInstalled() { engine::host::Install(nullptr); }
    engine::host::ScriptedHost& host() { return *host_; }

  private:
    std::shared_ptr<engine::host::ScriptedHost> host_;
};

}  // namespace platform_test
