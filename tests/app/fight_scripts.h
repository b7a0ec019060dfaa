#pragma once

// Driver script steps that play a level's fight as a player would, from BATTLE_START to the
// settlement window (252) shown.
namespace app_test {

// The normal boss: its overlay's attack button tapped until the finishing blow.
inline constexpr const char* kNormalFightScript = R"(until-window 254 2
tap-until BOSS_LAST_STRAW 254 ClickGo 0.1 60
until-window 252 30
)";

// The box: tapped during the bonus time, one time-out, the finishing attack.
inline constexpr const char* kBoxFightScript = R"(until-window 255 2
tap-until BATTLE_TIME_OUT 255 ClickGo 0.1 30
wait 0.5
tap 255 ClickGo
until-window 252 8
)";

// The big boss: each slam dodged by a swipe 0.25 s after the boss starts to aim (from the
// arrival, then from START_DODGE), the dizzy boss hit until it stamps, a slam not dodged that
// hurts the player (who swipes away once it has got up, before the boss aims again), the
// emptying blow that paralyses it, the timed phase, the finishing attack.
inline constexpr const char* kBigBossFightScript = R"(until-window 258 2
wait 0.25
drag 200 600 500 600 0.5
until START_DODGE 3
wait 0.25
drag 500 600 200 600 0.5
until START_DODGE 3
wait 0.25
drag 200 600 500 600 0.5
until BIG_BOSS_CLICK 3
tap-until STOP_BATTLE_CLICK 258 ClickGo 0.1 10
until HERO_HP 5
drag 200 600 500 600 0.3
until START_DODGE 3
wait 0.25
drag 500 600 200 600 0.5
until START_DODGE 3
wait 0.25
drag 200 600 500 600 0.5
until BIG_BOSS_CLICK 3
tap-until BATTLE_TIME_OUT * ClickGo 0.1 30
wait 0.5
tap 255 ClickGo
until-window 252 8
)";

// From the main screen to the boss: the first touch, the run.
inline constexpr const char* kToTheBossScript = R"(tap 250 TouchBtn
until BATTLE_START 90
)";

// Once the claim's coin burst is over, the chest draw's three keys open three chests; no more
// keys are asked for, the gems are claimed.
inline constexpr const char* kChestDrawScript = R"(until-closed 10008 5
tap 257 Chest0
until-closed 11110 2
tap 257 Chest1
until-closed 11110 2
tap 257 Chest2
until-closed 11110 2
try-tap 257 NoBtn
tap 257 ClaimBtn
until-closed 257 5
)";

}  // namespace app_test
