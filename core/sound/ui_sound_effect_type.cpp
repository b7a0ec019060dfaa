/*
 * Turns a sound-effect type into the name of its clip, using a table for the game sounds and a
 * built name for the older values.
 */
#include "core/sound/ui_sound_effect_type.h"

#include <array>
#include <string_view>

#include "engine/log.h"

namespace core {

namespace {

constexpr int kFirstGameSound = static_cast<int>(UISoundEffectType::E_ATTACK);

// Clip names of E_ATTACK .. BONUS_TIME, in value order.
constexpr std::array<std::string_view, 14> kGameSounds{
    "attack",         "burst_collected", "gem_collected",
    "level_failed",   "level_pass",      "mob_collected",
    "push_plank",     "upgrade",         "wrong_mob_collected",
    "color_changing", "key_collected",   "fly",
    "fly_down",       "bonusTime",
};

}  // namespace

// The range check comes first because it also keeps the table index valid: BONUS_TIME gives 51 -
// 38 = 13, the last of the 14 entries. A type added before E_MAX needs a table entry in the same
// position.
std::string SoundEffectClipName(UISoundEffectType type) {
    int value = static_cast<int>(type);
    if (value < 0 || value >= static_cast<int>(UISoundEffectType::E_MAX)) {
        engine::log::Error("PlayUiSeByAb, type is not exist, type=" + std::to_string(value));
        return "";
    }
    if (type == UISoundEffectType::E_COMMON_BUTTON_CLICK) {
        return "click";
    }
    if (value >= kFirstGameSound) {
        return std::string(kGameSounds[static_cast<size_t>(value - kFirstGameSound)]);
    }
    return "legacy_" + std::to_string(value);
}

}  // namespace core
