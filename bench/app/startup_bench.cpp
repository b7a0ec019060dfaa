// Start-up of the game up to the first level built: boot in a fresh data folder (the save is
// created there), the first scene with its managers, the configuration read again behind the
// loading window, and level 1 built from its row, ending with GENERATE_MAP_FINISH. Each
// iteration boots anew in a folder of its own; the run stops once the event came.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/driver/headless_game.h"

namespace {

void BM_StartUpToLevelOneBuilt(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qx_startup_bench_" + std::to_string(::getpid()));
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        std::string error;
        std::unique_ptr<app::HeadlessGame> game =
            app::HeadlessGame::Boot({dir, nullptr, std::nullopt}, &error);
        if (game == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        app::ScriptOutcome outcome = game->Play("until GENERATE_MAP_FINISH 5\n");
        if (!outcome.ok()) {
            state.SkipWithError(outcome.Describe().c_str());
            break;
        }
        frames += outcome.frames;
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpToLevelOneBuilt)->Unit(benchmark::kMillisecond);

}  // namespace
