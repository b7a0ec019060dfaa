/*
 * Runs start-up as a chain in which a failed step returns at once, so the managers below are
 * reached only with checked tables and a store that can be opened.
 */
#include "data/data_bootstrap.h"

#include "core/files/qx_file_utils.h"
#include "data/config_file.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"

namespace data {

bool LoadGameData(std::string* error) {
    const std::string path = core::QxFileUtils::GetFilePath(kGameInfoFile);
    auto fail = [&](const std::string& what) {
        if (error) {
            *error = "configuration file '" + path + "' " + what;
        }
        return false;
    };
    std::optional<std::vector<uint8_t>> bytes = core::QxFileUtils::ReadFileBytes(kGameInfoFile);
    if (!bytes) {
        return fail("is missing or cannot be read");
    }
    std::string decodeError;
    auto info = config_file::DecodeScrambled(*bytes, &decodeError);
    if (!info) {
        return fail(decodeError);
    }
    const std::vector<std::string> faults = config_file::Check(*info);
    if (!faults.empty()) {
        // Only the first fault is spelled out: three faults give its text followed by " (and 2
        // more faults)".
        return fail("is not playable: " + faults.front() +
                    (faults.size() > 1
                         ? " (and " + std::to_string(faults.size() - 1) + " more faults)"
                         : ""));
    }
    if (std::string why; !QxLocalDataMgr::StoreAvailable(&why)) {
        if (error) {
            *error = why;
        }
        return false;
    }
    // The tables must be in place first, because QxLocalDataMgr::OnCreate takes a new save's
    // levels and items from them.
    QxLocalGameDataMgr::GetInstance().Init(std::move(info));
    QxLocalDataMgr::GetInstance();
    return true;
}

}  // namespace data
