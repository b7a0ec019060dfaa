/*
 * Asks the level manager afresh on every call and keeps no state, so the answers follow whichever
 * manager exists at that moment.
 */
#include "play/characters/player_level.h"

#include "engine/component.h"
#include "play/characters/qx_character_base.h"
#include "play/level/game_mgr.h"
#include "play/triggers/qx_trigger_base.h"

namespace play {

LocalDataProto::LevelType CurrentLevelType() {
    const GameMgr* level = GameMgr::Instance();
    return level != nullptr ? level->GetLevelType() : LocalDataProto::LevelType::Empty;
}

std::vector<QxTriggerBase*> BurstTriggers() {
    std::vector<QxTriggerBase*> out;
    if (const GameMgr* level = GameMgr::Instance()) {
        for (engine::Component* entity : level->GetBurstTrigger()) {
            // A null entry or one that is not a trigger fails the cast and is left out, so the
            // result can be shorter than the manager's list.
            if (auto* trigger = dynamic_cast<QxTriggerBase*>(entity)) {
                out.push_back(trigger);
            }
        }
    }
    return out;
}

QxCharacterBase* EndTarget() {
    const GameMgr* level = GameMgr::Instance();
    return level != nullptr ? level->EndTarget() : nullptr;
}

}  // namespace play
