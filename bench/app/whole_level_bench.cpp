// Whole levels headless, each from the first touch on the main screen to the settlement window
// shown: the run along the track, the walk to the boss, the fight (taps on the boss's or the
// box's overlay, the big boss's slams dodged by swipes), the flight along the finish road and
// the landing. "virtual_per_wall" is how many virtual seconds the levels take per second of
// wall time.
//  - BM_WholeLevelToSettlement/N: level N, each iteration booted on a save raised to level N,
//    the boot and the wait for the main screen outside the timing.
//  - BM_SixteenLevelsInARow: levels 1 to 16 from a fresh save in one program run, as a player
//    plays them: after each settlement the claim, the item offers left and the chest draws are
//    played too (outside the timing), so the scene carries what the earlier levels left.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/driver/headless_game.h"
#include "data/qx_local_data_mgr.h"
#include "play/level/game_mgr.h"
#include "tests/app/fight_scripts.h"

namespace {

constexpr double kFrameSeconds = 0.02;
constexpr int kLevels = 16;

constexpr int kItemWindow = 256;
constexpr int kChestDrawWindow = 257;

std::filesystem::path BenchFolder(const char* name) {
    return std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
}

// The fight of the level the game has built.
const char* FightOfCurrentLevel() {
    const auto& level = play::GameMgr::Instance()->m_currLvInfo;
    switch (level != nullptr ? level->mLeType() : LocalDataProto::LevelType::Normal) {
        case LocalDataProto::LevelType::Box:
            return app_test::kBoxFightScript;
        case LocalDataProto::LevelType::Boss:
            return app_test::kBigBossFightScript;
        default:
            return app_test::kNormalFightScript;
    }
}

// Boots on `dir` and waits for the main screen; nullptr with `error` when that fails.
std::unique_ptr<app::HeadlessGame> BootToMainScreen(const std::filesystem::path& dir,
                                                    std::string* error) {
    std::unique_ptr<app::HeadlessGame> game =
        app::HeadlessGame::Boot({dir, nullptr, std::nullopt}, error);
    if (game == nullptr) {
        return nullptr;
    }
    const app::ScriptOutcome shown = game->Play("until-window 250 10\n");
    if (!shown.ok()) {
        *error = shown.Describe();
        return nullptr;
    }
    return game;
}

// Plays the built level from the first touch to the settlement shown; adds the frames it ran
// to `frames` (the outcome's count is the whole run's, start-up included).
app::ScriptOutcome PlayLevel(app::HeadlessGame& game, int64_t& frames) {
    const int64_t before = game.driver().frames();
    app::ScriptOutcome outcome = game.Play(app_test::kToTheBossScript);
    if (outcome.ok()) {
        outcome = game.Play(FightOfCurrentLevel());
    }
    frames += game.driver().frames() - before;
    return outcome;
}

void ReportRate(benchmark::State& state, int64_t frames) {
    state.counters["virtual_per_wall"] = benchmark::Counter(
        static_cast<double>(frames) * kFrameSeconds, benchmark::Counter::kIsRate);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

void BM_WholeLevelToSettlement(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const std::filesystem::path dir = BenchFolder("qx_whole_level_bench_");
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::string error;
        std::unique_ptr<app::HeadlessGame> game = BootToMainScreen(dir, &error);
        if (game != nullptr && level > 1) {
            for (int lv = 1; lv < level; ++lv) {
                data::QxLocalDataMgr::GetInstance().LevelUp();
            }
            game.reset();
            game = BootToMainScreen(dir, &error);
        }
        if (game == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (data::QxLocalDataMgr::GetInstance().GetLevel() != level) {
            state.SkipWithError("the save was not raised to the level");
            break;
        }
        state.ResumeTiming();
        app::ScriptOutcome outcome = PlayLevel(*game, frames);
        state.PauseTiming();
        if (!outcome.ok()) {
            state.SkipWithError(outcome.Describe().c_str());
            break;
        }
        game.reset();
        state.ResumeTiming();
    }
    ReportRate(state, frames);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeLevelToSettlement)
    ->DenseRange(1, kLevels)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// After the settlement: the claim, then each item offer left and each chest draw played, until
// the next level is saved.
bool PlayToNextLevel(app::HeadlessGame& game, int level, std::string* error) {
    app::ScriptOutcome outcome = game.Play("tap 252 ClaimBtn\n");
    for (int step = 0; outcome.ok() && step < 200; ++step) {
        if (data::QxLocalDataMgr::GetInstance().GetLevel() != level) {
            outcome = game.Play("until-window 250 10\n");
            break;
        }
        if (game.recorder().IsOpen(kChestDrawWindow)) {
            outcome = game.Play(app_test::kChestDrawScript);
        } else if (game.recorder().IsOpen(kItemWindow)) {
            outcome = game.Play("try-tap 256 LooseBtn\nwait 0.1\n");
        } else {
            outcome = game.Play("wait 0.1\n");
        }
    }
    if (!outcome.ok()) {
        *error = outcome.Describe();
        return false;
    }
    if (data::QxLocalDataMgr::GetInstance().GetLevel() != level + 1) {
        *error = "level " + std::to_string(level) + " did not lead to the next";
        return false;
    }
    return true;
}

void BM_SixteenLevelsInARow(benchmark::State& state) {
    const std::filesystem::path dir = BenchFolder("qx_levels_in_a_row_bench_");
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::string error;
        std::unique_ptr<app::HeadlessGame> game = BootToMainScreen(dir, &error);
        for (int level = 1; game != nullptr && level <= kLevels; ++level) {
            state.ResumeTiming();
            app::ScriptOutcome outcome = PlayLevel(*game, frames);
            state.PauseTiming();
            if (!outcome.ok()) {
                error = outcome.Describe();
                game.reset();
            } else if (!PlayToNextLevel(*game, level, &error)) {
                game.reset();
            }
        }
        if (game == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        game.reset();
        state.ResumeTiming();
    }
    ReportRate(state, frames);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SixteenLevelsInARow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
