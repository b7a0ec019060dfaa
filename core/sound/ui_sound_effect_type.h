#pragma once

#include <string>

namespace core {

// The sound-effect types that level play and the screens pass to QxSoundMgr. Values 0 to 11
// and 13 to 37 are interface sounds of an earlier game that nothing plays.
enum class UISoundEffectType {
    E_LEGACY_0 = 0,
    E_COMMON_BUTTON_CLICK = 12,
    E_LEGACY_13 = 13,
    E_ATTACK = 38,
    E_BURST_COLLECTED = 39,
    E_GEM_COLLECTED = 40,
    E_LEVEL_FAILED = 41,
    E_LEVEL_PASS = 42,
    E_MOB_COLLECTED = 43,
    E_PUSH_PLANK = 44,
    E_UP_GRADE = 45,
    E_ERROR_MOB_COLLECTED = 46,
    E_CHANGE_COLOR = 47,
    E_KEY_COLLECTED = 48,
    E_FLY = 49,
    E_FLY_DOWN = 50,
    BONUS_TIME = 51,
    E_MAX = 52,
};

// The music types; no live path starts a track.
enum class BgMusicType {
    E_LOGIN = 0,
    E_FIELD_APPEAR = 1,
    E_FIELD_BATTLE = 2,
    E_FIELD_VICTORY = 3,
    E_NPC_BATTLE = 4,
    E_NPC_VICTORY = 5,
};

// The clip name of `type` ("click" for E_COMMON_BUTTON_CLICK; "legacy_<n>" for the unused
// values), or "" for a value outside 0..51, after writing
// "PlayUiSeByAb, type is not exist, type=<value>" to the engine's error log.
std::string SoundEffectClipName(UISoundEffectType type);

}  // namespace core
