// A whole level headless, from the first touch on the main screen to the settlement window
// shown: the run along the track, the walk to the boss, the fight by taps on its overlay, the
// flight along the finish road and the landing. Each iteration boots the game on a fresh data
// folder and waits for the main screen outside the timing. "virtual_per_wall" is how many
// virtual seconds the level takes per second of wall time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/driver/headless_game.h"

namespace {

constexpr double kFrameSeconds = 0.02;

constexpr const char* kLevel = R"(tap 250 TouchBtn
until BATTLE_START 60
until-window 254 2
tap-until BOSS_LAST_STRAW 254 ClickGo 0.1 60
until-window 252 30
)";

void BM_WholeLevelToSettlement(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("qx_whole_level_bench_" + std::to_string(::getpid()));
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::string error;
        std::unique_ptr<app::HeadlessGame> game =
            app::HeadlessGame::Boot({dir, nullptr, std::nullopt}, &error);
        if (game == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        app::ScriptOutcome shown = game->Play("until-window 250 10\n");
        if (!shown.ok()) {
            state.SkipWithError(shown.Describe().c_str());
            break;
        }
        state.ResumeTiming();
        app::ScriptOutcome outcome = game->Play(kLevel);
        state.PauseTiming();
        if (!outcome.ok()) {
            state.SkipWithError(outcome.Describe().c_str());
            break;
        }
        frames += outcome.frames;
        game.reset();
        state.ResumeTiming();
    }
    state.counters["virtual_per_wall"] = benchmark::Counter(
        static_cast<double>(frames) * kFrameSeconds, benchmark::Counter::kIsRate);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeLevelToSettlement)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
