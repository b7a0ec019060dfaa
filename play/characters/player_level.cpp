#include "play/characters/player_level.h"

#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/scene.h"
#include "play/characters/qx_character_base.h"
#include "play/triggers/track_pickups.h"

namespace play {

LocalDataProto::LevelType CurrentLevelType() {
    auto row = data::QxLocalGameDataMgr::GetInstance().GetLevelMapInfo(
        data::QxLocalDataMgr::GetInstance().GetLevel());
    return row ? row->mLeType() : LocalDataProto::LevelType::Normal;
}

namespace {

template <class T>
void Append(engine::Scene& scene, std::vector<QxTriggerBase*>& out) {
    for (T* trigger : scene.FindComponents<T>()) {
        out.push_back(trigger);
    }
}

}  // namespace

std::vector<QxTriggerBase*> BurstTriggers(engine::Scene& scene) {
    std::vector<QxTriggerBase*> out;
    Append<QxTriggerGem>(scene, out);
    Append<QxTriggerColorItem>(scene, out);
    Append<QxTriggerKey>(scene, out);
    return out;
}

QxCharacterBase* EndTarget(engine::Scene& scene) {
    for (QxCharacterBase* character : scene.FindComponents<QxCharacterBase>()) {
        const TriType type = character->EntityType();
        if (type == TriType::NormalBoss || type == TriType::BigBoss || type == TriType::Box) {
            return character;
        }
    }
    return nullptr;
}

}  // namespace play
