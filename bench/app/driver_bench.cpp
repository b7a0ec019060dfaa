// The headless driver playing a scripted idle of 60 virtual seconds on the booted game (first
// scene, managers, configuration, save store in a temporary data folder), with and without a
// trace. "virtual_per_wall" is how many virtual seconds pass per second of wall time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/driver/headless_game.h"

namespace {

constexpr double kIdleSeconds = 60;

void BM_ScriptedIdle(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qx_driver_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::ostringstream trace;
    std::string error;
    std::unique_ptr<app::HeadlessGame> game =
        app::HeadlessGame::Boot({dir, traced ? &trace : nullptr, std::nullopt}, &error);
    if (game == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string script = "wait " + std::to_string(kIdleSeconds) + "\n";
    for (auto _ : state) {
        app::ScriptOutcome outcome = game->Play(script);
        if (!outcome.ok()) {
            state.SkipWithError(outcome.Describe().c_str());
            break;
        }
    }
    state.counters["virtual_per_wall"] = benchmark::Counter(
        kIdleSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames"] = benchmark::Counter(
        kIdleSeconds / 0.02 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    game.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ScriptedIdle)
    ->ArgName("traced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
