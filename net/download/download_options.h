#pragma once

#include <chrono>
#include <string>

#include "platform/http/tls_policy.h"

namespace net {

// How a pack download talks to its server: a connect time-out and a low-speed limit (a
// transfer slower than `low_speed_limit` bytes per second for `low_speed_time_s` seconds is
// given up), and the pause between the last pack and the unpacking. No total time-out: packs
// may be large.
struct DownloadOptions {
    long connect_timeout_ms = 10000;
    long low_speed_limit = 1024;
    long low_speed_time_s = 30;
    std::chrono::milliseconds unzip_pause{300};
    // How the server's certificate is checked.
    platform::TlsPolicy tls;

    // The values of the settings "DownloadConnectTimeoutMs", "DownloadLowSpeedLimit" and
    // "DownloadLowSpeedTimeS" (a missing or malformed value keeps its default above), and the
    // TLS policy of the settings (TlsPolicy::FromSettings).
    static DownloadOptions FromSettings();
};

}  // namespace net
