#include "net/download/download_options.h"

#include <string_view>

#include "core/files/qx_settings.h"
#include "core/utils/qx_parse.h"

namespace net {

namespace {

// The setting `key` as a positive whole number; `fallback` when it is missing or malformed.
long PositiveSetting(std::string_view key, long fallback) {
    const int64_t value = core::parse::Long(core::QxSettings::Get(key));
    return value > 0 ? static_cast<long>(value) : fallback;
}

}  // namespace

DownloadOptions DownloadOptions::FromSettings() {
    DownloadOptions options;
    options.connect_timeout_ms =
        PositiveSetting("DownloadConnectTimeoutMs", options.connect_timeout_ms);
    options.low_speed_limit = PositiveSetting("DownloadLowSpeedLimit", options.low_speed_limit);
    options.low_speed_time_s = PositiveSetting("DownloadLowSpeedTimeS", options.low_speed_time_s);
    options.tls = platform::TlsPolicy::FromSettings();
    return options;
}

}  // namespace net
