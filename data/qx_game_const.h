#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/callback.h"

namespace engine {
class SceneObject;
}

namespace data {

// The game's constants: fixed ids and resource folders, four tunables copied from the
// configuration by QxLocalGameDataMgr::Init, the counters of the current run, and the
// multiplier formula and colour tables. Class-wide state; main thread only.
class QxGameConst {
  public:
    QxGameConst() = delete;

    static constexpr int32_t BurstTime = 10;
    static constexpr int32_t GoldId = 100000002;
    static constexpr int32_t ParRadixId = 100000004;
    static constexpr int32_t ChestDrawKeyAmount = 3;
    static constexpr std::string_view ROAD_RES_PATH = "Track/";
    static constexpr std::string_view OTHER_RES_PATH = "Other/";
    static constexpr std::string_view CHARACTER_RES_PATH = "Character/";
    static constexpr std::string_view SKIN_RES_PATH = "Facade/Skins/";
    static constexpr std::string_view WEAPONS_RES_PATH = "Facade/Weapons/";
    static constexpr std::string_view CAP_RES_PATH = "Facade/Heads/";
    static constexpr std::string_view EFFECTS_PATH = "Effects/";

    static inline float RateStep = 0.2f;
    static inline int32_t InitLv = 0;
    static inline int32_t WallHp = 0;
    static inline int32_t ShopEarnGemsNum = 0;
    static inline bool IsLoadFinish = false;
    static inline float FlyTime = 5.0f;
    // The counters of the run being played. The in-level HUD (QxMainGameWindow) counts the gems,
    // the people and the keys as they are picked up; the settlement (QxCompleteWindow) reads them
    // and both zero them through ResetRunCounters. CurrRate is the settlement's multiplier: the
    // boss's landing sets it from the finish road, the timed phase (QxBattleTimeWindow) counts it
    // up from 0 by its hits.
    static inline float CurrRate = 0.0f;
    static inline int32_t CurrGetGem = 0;
    static inline int32_t CurrGetPerson = 0;
    static inline int32_t CurrGetKey = 0;
    static inline float CompleteLevelPercent = 0.0f;
    static inline glm::vec4 ShaderBaseColor{0.7f, 0.7f, 0.7f, 1.0f};
    // The easing of PlayFly as (time, value) keys; the level manager sets its own when it wakes.
    static inline std::vector<glm::vec2> FlyCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};

    // Moves `target` along z to `posZ` over `flyTime` seconds of scaled time, eased by FlyCurve,
    // then calls `callback` (when given). The tween ends with the target.
    static void PlayFly(engine::SceneObject& target, float posZ, float flyTime,
                        engine::Callback<> callback = {});

    // Zeroes the run's pickup counters (CurrGetGem, CurrGetPerson, CurrGetKey): a run starts, or
    // its settlement has taken them.
    static void ResetRunCounters() {
        CurrGetGem = 0;
        CurrGetPerson = 0;
        CurrGetKey = 0;
    }

    // The multiplier of step `lv`: RateStep per step up to InitLv + 10, then rising by one more
    // RateStep per step every ten steps. Single-precision products.
    static float GetRateStep(int32_t lv);
    // The player's rim tint for a colour type (Green 0, Yellow 1, Red 2); white otherwise.
    static glm::vec4 GetPlayerColor(int32_t colorType);
    // The UI and shader colour table (the same for both); white for other values.
    static glm::vec4 GetUIColor(int32_t colorType);
    static glm::vec4 GetShaderBaseColor(int32_t colorType);
    // "CN" when the system language (LC_ALL, LC_MESSAGES or LANG, the first set) is Chinese;
    // otherwise "".
    static std::string GetMultiingual();
};

}  // namespace data
