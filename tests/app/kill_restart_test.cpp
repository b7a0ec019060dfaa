#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/qx_local_data_mgr.h"
#include "tests/app/headless_game_test.h"

// The real program killed (SIGKILL, nothing of it runs after) in the middle of a level and in
// the middle of the settlement, then started again on the same data folder: the save holds
// exactly what was credited before the kill, as the trace of the killed run tells it.
namespace app_test {
namespace {

namespace fs = std::filesystem;
using app::ScriptOutcome;

// Up to the marker each script plays a level as a player would; after it the player does
// nothing more, and nothing of what the program then does by itself credits anything (a death
// in the fight, a chest draw left waiting), so the moment of the kill does not matter.
constexpr const char* kMidLevel = R"(until-window 250 10
tap 250 TouchBtn
until GAME_GET_GEM 30
until-window 253 120
wait 100000
)";
constexpr const char* kMidSettlement = R"(until-window 250 10
tap 250 TouchBtn
until BATTLE_START 60
until-window 254 2
tap-until BOSS_LAST_STRAW 254 ClickGo 0.1 60
until-window 252 30
tap 252 ClaimBtn
until-window 257 10
wait 100000
)";

class KillRestartTest : public HeadlessGameTest {
  protected:
    KillRestartTest() : HeadlessGameTest("qx_kill_restart_") {}

    data::QxLocalDataMgr& Progress() { return data::QxLocalDataMgr::GetInstance(); }

    // Runs qxgame on the data folder with `script`, waits until its trace holds `marker`, then
    // kills it. Returns the trace it wrote, one parsed line each.
    std::vector<nlohmann::json> RunAndKill(const char* script, const std::string& marker) {
        const fs::path script_file = dir_ / "script.txt";
        const fs::path trace_file = dir_ / "killed-trace.jsonl";
        std::ofstream(script_file) << script;
        fs::remove(trace_file);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execl(QX_GAME_BINARY, QX_GAME_BINARY, "--data-dir", dir_.c_str(), "--script",
                    script_file.c_str(), "--trace", trace_file.c_str(), nullptr);
            ::_exit(127);
        }
        EXPECT_GT(pid, 0);
        bool seen = false;
        int status = 0;
        // A limit against a program that hangs, not a measure of speed.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!seen && std::chrono::steady_clock::now() < give_up) {
            seen = ReadFile(trace_file).find(marker) != std::string::npos;
            if (!seen) {
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    ADD_FAILURE() << "qxgame ended before " << marker << " with status " << status;
                    return Lines(trace_file);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        EXPECT_TRUE(seen) << marker << " never came";
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "qxgame was not running any more when it was killed: " << status;
        return Lines(trace_file);
    }

    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The complete lines of the trace (a kill may cut the last one).
    static std::vector<nlohmann::json> Lines(const fs::path& path) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(ReadFile(path));
        for (std::string line; std::getline(in, line);) {
            nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
            if (!parsed.is_discarded()) {
                lines.push_back(std::move(parsed));
            }
        }
        return lines;
    }
    static int Count(const std::vector<nlohmann::json>& trace, const char* event) {
        int n = 0;
        for (const nlohmann::json& line : trace) {
            n += line.value("event", "") == event ? 1 : 0;
        }
        return n;
    }
    // The arguments of the last broadcast of `event`, null when there was none.
    static nlohmann::json Last(const std::vector<nlohmann::json>& trace, const char* event) {
        nlohmann::json args;
        for (const nlohmann::json& line : trace) {
            if (line.value("event", "") == event) {
                args = line["args"];
            }
        }
        return args;
    }
    bool AnyCorruptRecord() const {
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().find(".corrupt.") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// Killed while running level 1 (two keys already saved): the gems and the key picked up on the
// way count for the run only, so the save is as before; killed in the settlement of the level
// after the claim, with the chest draw open (the third key), the save holds the claimed gems
// and the level's key, and the level is not yet raised; the restarted program builds level 1
// again from that save.
TEST_F(KillRestartTest, TheSaveHoldsExactlyWhatWasCreditedBeforeEachKill) {
    Progress().AddKey(2);
    const int32_t gems = Progress().GetGem();
    ASSERT_EQ(Progress().GetLevel(), 1);
    game_.reset();

    const std::vector<nlohmann::json> mid_level = RunAndKill(kMidLevel, "\"GAME_GET_GEM\"");
    EXPECT_GE(Count(mid_level, "GAME_GET_GEM"), 1);
    EXPECT_EQ(Count(mid_level, "ADD_GEM"), 0);
    Boot();
    EXPECT_EQ(Progress().GetLevel(), 1);
    EXPECT_EQ(Progress().GetGem(), gems);
    EXPECT_EQ(Progress().KeyAmount(), 2);
    game_.reset();

    const std::vector<nlohmann::json> settlement =
        RunAndKill(kMidSettlement, "\"window\":257,\"open\":true");
    ASSERT_EQ(Count(settlement, "ADD_GEM"), 1);
    const int32_t claimed = Last(settlement, "ADD_GEM").at(0).get<int32_t>();
    EXPECT_GT(claimed, gems);  // the win paid
    EXPECT_EQ(Count(settlement, "ADD_Level"), 0);
    const int keys_taken = Count(settlement, "GAME_GET_KEY");
    EXPECT_GE(keys_taken, 1);
    // The program itself starts again on that save and builds level 1 behind the loading bar.
    const fs::path restart_trace = dir_ / "restart-trace.jsonl";
    const std::string restart = std::string("'") + QX_GAME_BINARY + "' --frames 250 --data-dir '" +
                                dir_.string() + "' --trace '" + restart_trace.string() +
                                "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(restart.c_str()), 0);
    EXPECT_EQ(Count(Lines(restart_trace), "GENERATE_MAP_FINISH"), 1);
    Boot();
    EXPECT_EQ(Progress().GetLevel(), 1);
    EXPECT_EQ(Progress().GetGem(), claimed);
    EXPECT_EQ(Progress().KeyAmount(), 2 + keys_taken);
    EXPECT_FALSE(AnyCorruptRecord());
    const ScriptOutcome outcome = game_->Play("until-window 250 10\n");
    ASSERT_TRUE(outcome.ok()) << outcome.Describe();
}

}  // namespace
}  // namespace app_test
