#pragma once

#include <vector>

#include "local_data.h"

namespace play {

class QxCharacterBase;
class QxTriggerBase;

// What the player asks of the level manager. Main thread only.
// The type of the level being played; Empty without a level manager or a level row.
LocalDataProto::LevelType CurrentLevelType();
// The level's gems, colour items and keys that still exist, in build order; none without a
// level manager.
std::vector<QxTriggerBase*> BurstTriggers();
// The level's boss, or nullptr when the level has none (or there is no level manager).
QxCharacterBase* EndTarget();

}  // namespace play
