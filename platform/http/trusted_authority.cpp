/*
 * Resolves the file named by a setting and returns its text, reducing an unset name, an unreadable
 * file and an empty file to the same empty result.
 */
#include "platform/http/trusted_authority.h"

#include <filesystem>

#include "core/files/qx_settings.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/whole_file.h"

namespace platform {

std::string TrustedAuthoritiesFromSettings() {
    std::filesystem::path named = core::QxSettings::Get("TrustedAuthorityFile");
    // Tested before the join below, which would turn an empty name into the data folder itself.
    if (named.empty()) {
        return "";
    }
    if (named.is_relative()) {
        named = engine::app_paths::DataPath() / named;
    }
    const std::string pem = engine::ReadWholeFile(named).value_or("");
    if (pem.empty()) {
        engine::log::Error("settings: the trusted authority file " + named.string() +
                           " cannot be read; the system's certificate store is used");
        return "";
    }
    return pem;
}

}  // namespace platform
