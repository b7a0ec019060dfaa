// One headless frame of a running level: the booted game on level 1, the run started by a
// touch on the main screen, then frame after frame while the player runs (the player's fixed
// step with its raycasts, the trigger contacts, the track objects, the HUD and the tweens).
// When the run reaches the boss the game is booted again outside the timing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/driver/headless_game.h"
#include "engine/scene.h"
#include "play/characters/qx_character_player.h"

namespace {

struct RunningLevel {
    std::filesystem::path dir;
    std::unique_ptr<app::HeadlessGame> game;
    play::QxCharacterPlayer* player = nullptr;

    bool Start(std::string* error) {
        game.reset();
        std::filesystem::remove_all(dir);
        game = app::HeadlessGame::Boot({dir, nullptr, std::nullopt}, error);
        if (game == nullptr) {
            return false;
        }
        const app::ScriptOutcome outcome = game->Play("until-window 250 10\ntap 250 TouchBtn\n");
        if (!outcome.ok()) {
            *error = outcome.Describe();
            return false;
        }
        player = game->scene().FindComponent<play::QxCharacterPlayer>();
        return player != nullptr && player->IsState(play::ActStateType::Run);
    }
};

void BM_RunningLevelFrame(benchmark::State& state) {
    RunningLevel level;
    level.dir = std::filesystem::temp_directory_path() /
                ("qx_level_frame_bench_" + std::to_string(::getpid()));
    std::string error;
    if (!level.Start(&error)) {
        state.SkipWithError(("the run did not start: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        level.game->RunFrames(1);
        if (!level.player->IsState(play::ActStateType::Run)) {
            state.PauseTiming();
            const bool started = level.Start(&error);
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError(("the run did not start again: " + error).c_str());
                break;
            }
        }
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    level.game.reset();
    std::filesystem::remove_all(level.dir);
}
BENCHMARK(BM_RunningLevelFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
