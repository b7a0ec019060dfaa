#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/storage/shared_storage.h"
#include "engine/storage/storage_db.h"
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
    std::vector<nlohmann::json> RunAndKill(const char* script, const std::string& marker,
                                           int occurrence = 1) {
        const fs::path script_file = dir_ / "script.txt";
        const fs::path trace_file = dir_ / "killed-trace.jsonl";
        std::ofstream(script_file) << script;
        fs::remove(trace_file);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen((dir_ / "killed-stderr.txt").c_str(), "w", stderr);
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
            seen = Occurrences(ReadFile(trace_file), marker) >= occurrence;
            if (!seen) {
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    ADD_FAILURE() << "qxgame ended before " << marker << " with status " << status
                                  << ": " << ReadFile(dir_ / "killed-stderr.txt");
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

    // Runs qxgame with `script` to its end; the trace it wrote.
    std::vector<nlohmann::json> RunToEnd(const std::string& script) {
        const fs::path script_file = dir_ / "script.txt";
        const fs::path trace_file = dir_ / "whole-trace.jsonl";
        std::ofstream(script_file) << script;
        const std::string command = std::string("'") + QX_GAME_BINARY + "' --data-dir '" +
                                    dir_.string() + "' --script '" + script_file.string() +
                                    "' --trace '" + trace_file.string() + "' >/dev/null 2>'" +
                                    (dir_ / "whole-stderr.txt").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir_ / "whole-stderr.txt");
        return Lines(trace_file);
    }
    // The record under `key` in the data folder's save, read without the game; null when
    // there is none (or it is empty).
    nlohmann::json StoredRecord(const char* key) const {
        std::string error;
        auto store = engine::StorageDb::Open(dir_ / "save.db", &error);
        EXPECT_NE(store, nullptr) << error;
        if (store == nullptr) {
            return nullptr;
        }
        const std::optional<std::string> text = store->ReadText(key);
        return text && !text->empty() ? nlohmann::json::parse(*text, nullptr, false)
                                      : nlohmann::json();
    }
    static int Occurrences(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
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
    // The arguments of the first broadcast of `event`, null when there was none.
    static nlohmann::json First(const std::vector<nlohmann::json>& trace, const char* event) {
        for (const nlohmann::json& line : trace) {
            if (line.value("event", "") == event) {
                return line["args"];
            }
        }
        return nullptr;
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
// and the level's key; the restarted program finishes the chain, raising the level without
// paying the claim again, and builds level 2.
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
    EXPECT_EQ(Count(Lines(restart_trace), "ADD_GEM"), 0);
    Boot();
    EXPECT_EQ(Progress().GetLevel(), 2);
    EXPECT_EQ(Progress().GetGem(), claimed);
    EXPECT_EQ(Progress().KeyAmount(), 2 + keys_taken);
    EXPECT_FALSE(Progress().Settlement().has_value());
    EXPECT_FALSE(AnyCorruptRecord());
    const ScriptOutcome outcome = game_->Play("until-window 250 10\n");
    ASSERT_TRUE(outcome.ok()) << outcome.Describe();
}

// The whole reward chain of level 1, played as a player would: the plain claim, the item whose
// unlock completes with the level left, three chests of the draw, no more keys, the draw's
// plain claim. Each "try-tap 257 Step..." only writes a note, the mark that the step before is
// done.
constexpr const char* kChainSteps[] = {
    "until-window 250 10\ntap 250 TouchBtn\nuntil BATTLE_START 60\nuntil-window 254 2\n"
    "tap-until BOSS_LAST_STRAW 254 ClickGo 0.1 60\nuntil-window 252 30\ntry-tap 252 StepShown\n",
    "tap 252 ClaimBtn\n",
    "until-window 256 10\ntap 256 LooseBtn\nuntil-window 257 10\n",
    "tap 257 Chest0\nuntil-closed 11110 1\ntry-tap 257 StepChest1\n",
    "tap 257 Chest1\nuntil-closed 11110 1\ntry-tap 257 StepChest2\n",
    "tap 257 Chest2\nuntil-closed 11110 1\ntry-tap 257 StepChest3\n",
    "until-window 257 1\ntap 257 NoBtn\ntap 257 ClaimBtn\n",
    "until ADD_Level 10\nuntil-window 250 5\n",
};

struct KillPoint {
    const char* name;
    int steps;           // how many of kChainSteps the player goes through
    const char* marker;  // the kill comes once the trace holds it
    int occurrence;      // that many times
    int chests;          // chests opened before the kill
};

// The program killed at every step of the chain, then started again on the same save: the
// restarted game holds the level's result once, the keys spent and what each opened chest held,
// the item, and the next level, whatever step the kill cut.
TEST_F(KillRestartTest, AKillAtAnyStepOfTheRewardChainNeitherLosesNorPaysTwice) {
    // Two keys saved, so the level's key makes three and the draw opens; the unlock of an item
    // completes with level 1, so the item window opens after the claim.
    // Every item of the draw is unlocked already, so its chests hold gems only and the draw
    // ends in its claim.
    Progress().AddKey(2);
    int32_t item = 0;
    for (auto type : {LocalDataProto::ItemType::Skin, LocalDataProto::ItemType::Weapon,
                      LocalDataProto::ItemType::Cap}) {
        for (const auto& row :
             data::QxLocalGameDataMgr::GetInstance().GetShopItemInfoByType(type)) {
            if (row->mChestDraw() == 1) {
                Progress().UnLockItem(row->mItemId());
            } else if (item == 0 && !Progress().IsUnLockItem(row->mItemId())) {
                item = row->mItemId();
            }
        }
    }
    ASSERT_EQ(data::QxLocalGameDataMgr::GetInstance().GetChestDrawId(), 0);
    ASSERT_NE(item, 0);
    ASSERT_TRUE(engine::SharedStorage()->WriteRecord("ItemUnlock", {{"ItemId", item},
                                                                    {"StartLv", 1},
                                                                    {"EndLv", 1},
                                                                    {"CurrentProgress", 0},
                                                                    {"MaxProgress", 1}}));
    const int32_t gems = Progress().GetGem();
    game_.reset();
    const std::string start = ReadFile(dir_ / "save.db");

    // The chain played through once: what the level pays and the keys it brings.
    std::string whole;
    for (const char* step : kChainSteps) {
        whole += step;
    }
    const std::vector<nlohmann::json> played = RunToEnd(whole);
    ASSERT_EQ(Count(played, "ADD_GEM"), 2);
    const int32_t claimed = First(played, "ADD_GEM").at(0).get<int32_t>();
    const int keys_taken = Count(played, "GAME_GET_KEY");
    ASSERT_EQ(keys_taken, 1);
    ASSERT_GT(claimed, gems);

    const KillPoint points[] = {
        {"SettlementShown", 1, "StepShown", 1, 0},
        {"InTheCoinFly", 2, "\"window\":10008,\"open\":true", 1, 0},
        {"AfterTheClaim", 2, "\"event\":\"ADD_GEM\"", 1, 0},
        {"InTheItemUnlock", 2, "\"window\":256,\"open\":true", 1, 0},
        {"DrawOpen", 3, "\"window\":257,\"open\":true", 1, 0},
        {"AfterChest1", 4, "StepChest1", 1, 1},
        {"AfterChest2", 5, "StepChest2", 1, 2},
        {"AfterChest3", 6, "StepChest3", 1, 3},
        {"InTheDrawsCoinFly", 7, "\"window\":10008,\"open\":true", 2, 3},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        game_.reset();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "save.db", std::ios::binary) << start;
        std::string script;
        for (int i = 0; i < point.steps; ++i) {
            script += kChainSteps[i];
        }
        script += "wait 100000\n";
        const std::vector<nlohmann::json> killed =
            RunAndKill(script.c_str(), point.marker, point.occurrence);
        EXPECT_EQ(Count(killed, "ADD_Level"), 0);
        // What the kill left owed by the opened chests, as the save holds it.
        const nlohmann::json mark = StoredRecord("Settlement");
        const int32_t owed = mark.is_object() ? mark.value("ChestGem", 0) : 0;
        // Nothing owed after three chests means the draw's claim was credited (its broadcast
        // may be cut from the trace by the kill).
        const bool draw_paid = point.chests == 3 && owed == 0;
        const int32_t saved_gems = StoredRecord("BaseData").value("Gem", -1);
        if (Count(killed, "ADD_GEM") == 2) {
            EXPECT_TRUE(draw_paid);
            EXPECT_EQ(saved_gems, Last(killed, "ADD_GEM").at(0).get<int32_t>());
        }
        if (point.chests > 0 && !draw_paid) {
            EXPECT_GT(owed, 0) << mark.dump();
        }
        const int32_t paid = draw_paid ? saved_gems : claimed + owed;

        Boot();
        EXPECT_EQ(Progress().GetLevel(), 2);
        EXPECT_EQ(Progress().GetGem(), paid);
        EXPECT_GE(Progress().GetGem(), claimed + (draw_paid ? 1 : 0));
        EXPECT_EQ(Progress().KeyAmount(), 2 + keys_taken - point.chests);
        EXPECT_TRUE(Progress().IsUnLockItem(item));
        EXPECT_FALSE(Progress().Settlement().has_value());
        EXPECT_FALSE(AnyCorruptRecord());
        // A second start pays nothing more.
        Boot();
        EXPECT_EQ(Progress().GetLevel(), 2);
        EXPECT_EQ(Progress().GetGem(), paid);
    }
}

}  // namespace
}  // namespace app_test
