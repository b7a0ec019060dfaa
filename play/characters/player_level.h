#pragma once

#include <vector>

#include "local_data.h"

namespace engine {
class Scene;
}

namespace play {

class QxCharacterBase;
class QxTriggerBase;

// What the player asks of the level it runs on. Main thread only.
// The type of the level being played (the saved level's row; Normal without a row).
LocalDataProto::LevelType CurrentLevelType();
// The level's gems, colour items and keys that still exist, in that order.
std::vector<QxTriggerBase*> BurstTriggers(engine::Scene& scene);
// The level's boss (normal boss, big boss or box), or nullptr when the level has none.
QxCharacterBase* EndTarget(engine::Scene& scene);

}  // namespace play
