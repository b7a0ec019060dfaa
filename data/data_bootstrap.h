#pragma once

#include <string>
#include <string_view>

namespace data {

// The configuration file's name, looked up through the data-file path rule.
inline constexpr std::string_view kGameInfoFile = "/Config/GameInfo.pb";

// Start-up of the game data: reads and decodes the configuration file, checks it, hands it to
// QxLocalGameDataMgr and then makes QxLocalDataMgr, which loads or creates the save. Main thread.
// Returns false, with `error` naming the file and the fault, when the file is missing, does not
// decode or is not playable, or when the save store cannot be opened; the tables and the save
// are then left untouched.
bool LoadGameData(std::string* error);

}  // namespace data
