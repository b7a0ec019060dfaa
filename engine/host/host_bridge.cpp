/*
 * Holds the one host in use, created on first access.
 */
#include "engine/host/host_bridge.h"

namespace engine::host {
namespace {

std::shared_ptr<HostBridge>& Slot() {
    static std::shared_ptr<HostBridge> host = std::make_shared<OffDeviceHost>();
    return host;
}

}  // namespace

HostBridge& Current() {
    return *Slot();
}

void Install(std::shared_ptr<HostBridge> host) {
    std::shared_ptr<HostBridge> next = host ? std::move(host) : std::make_shared<OffDeviceHost>();
    // Copied before the old host is released; it overwrites any handler already set on the new
    // one, even with an empty one.
    next->SetAdResultHandler(Slot()->ad_result_handler());
    Slot() = std::move(next);
}

}  // namespace engine::host
