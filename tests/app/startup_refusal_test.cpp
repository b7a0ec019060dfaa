/*
 * Runs the game binary as a child process on a prepared data folder and checks its exit status and
 * error output, so start-up is tested from outside. Each test goes through the same path: the
 * fixture makes a folder, the test fills it and sets its permissions, RunGame starts the game
 * there and splits its error output into lines. Save stores are built and read back through SQLite
 * directly, not through the game's code. Permissions have to be set before each run, because the
 * game may run as a different user from the tests.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/unique_temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::vector<std::string> error_lines;
};

// Runs qxgame for a few frames on `data`, as an unprivileged user when the tests run as root
// (who may write anything, so a read-only file would not stop it), and collects what it writes
// to its error output.
GameRun RunGame(const fs::path& data) {
    const std::string as_user =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // The order of the redirections matters: error output is first pointed at the pipe, then
    // standard output alone goes to /dev/null. The other way round, both would be discarded and no
    // line would ever be collected.
    const std::string command = as_user + "'" + QX_GAME_BINARY + "' --frames 3 --data-dir '" +
                                data.string() + "' 2>&1 >/dev/null";
    GameRun run;
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) {
        // The caller then sees status -1 and no lines, which fails a check for 0 as well as one
        // for 1.
        return run;
    }
    std::string text;
    char buffer[512];
    // Reads until the pipe is at its end before pclose waits for the child, so a long output
    // cannot leave the child blocked on a full pipe.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) {
        text.append(buffer, n);
    }
    const int status = ::pclose(out);
    // A shell ended by a signal has no exit status, so it is reported as -1 and cannot be mistaken
    // for a refusal with 1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    // Splits at newlines without adding an empty line for a final one. For "ab\ncd" the first pass
    // takes "ab" and moves start to 3; the second finds no newline, takes "cd" and sets start to
    // 5, which ends the loop.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        run.error_lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return run;
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    // Keyed by file name, so two snapshots compare equal whatever order the folder is listed in,
    // and an added or missing file shows up as a difference. Permissions and times are not part of
    // it.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Opens the database, creating it if missing, runs all statements in `sql` and closes it again, so
// no connection is open when the game starts. A failed open returns from this function only; the
// calling test goes on.
void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class StartupRefusalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = test_support::UniqueTempDir("qx_refusal_");
        fs::remove_all(root_);
        data_ = root_ / "data";
        fs::create_directories(data_);
        // The unprivileged user must reach the folder.
        fs::permissions(root_, fs::perms::all);
    }
    void TearDown() override {
        // A test may end with the folder read-only, and its entries cannot be deleted without
        // write permission on it.
        fs::permissions(data_, fs::perms::owner_all);
        fs::remove_all(root_);
    }
    fs::path root_;
    fs::path data_;
};

// A save store the game cannot use stops start-up with one line naming the file and why, exit
// status 1, and leaves the file and its folder exactly as they were.
TEST_F(StartupRefusalTest, AStoreThatCannotBeUsedIsRefusedAndLeftAlone) {
    // `prepare` receives a folder that already holds a valid save and spoils or replaces it; `why`
    // is the text the error line must contain.
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> prepare;
        const char* why;
    };
    const Case cases[] = {
        {"ReadOnlyFile",
         [](const fs::path& data) {
             // Only the file loses write permission; the folder stays writable, so the two
             // read-only cases cannot be confused.
             fs::permissions(data / "save.db", fs::perms::owner_read | fs::perms::group_read |
                                                   fs::perms::others_read);
             fs::permissions(data, fs::perms::all);
         },
         "the file is read-only"},
        {"ReadOnlyFolder",
         [](const fs::path& data) {
             // The reverse of the case above: the file is writable but its folder is not, and
             // SQLite needs to create its journal beside the database.
             fs::permissions(data / "save.db", fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::group_write |
                                                   fs::perms::others_read |
                                                   fs::perms::others_write);
             fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
         },
         "its folder cannot be written"},
        {"ForeignSaveTable",
         [](const fs::path& data) {
             // The valid save goes first, since creating a second save_data table in it would
             // fail. The new one has the expected name but other columns.
             fs::remove(data / "save.db");
             Exec(data / "save.db",
                  "CREATE TABLE save_data (id INTEGER PRIMARY KEY, payload BLOB);"
                  "INSERT INTO save_data (payload) VALUES (x'00ff');");
             fs::permissions(data, fs::perms::all);
             fs::permissions(data / "save.db", fs::perms::all);
         },
         "its table 'save_data' is not this game's"},
        {"DamagedPage",
         [](const fs::path& data) {
             // Opening for both reading and writing keeps the existing bytes; output alone would
             // truncate the file. Bytes 4096 to 8191 are overwritten, so the SQLite header at the
             // start stays intact.
             std::fstream f(data / "save.db", std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096);  // the save records' first page
             const std::string garbage(4096, '\xa5');
             f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
             fs::permissions(data / "save.db", fs::perms::all);
         },
         "it is damaged"},
        {"OtherProgramsDatabase",
         [](const fs::path& data) {
             fs::remove(data / "save.db");
             Exec(data / "save.db", "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);");
             fs::permissions(data / "save.db", fs::perms::all);
         },
         "it is another program's database (its tables: notes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left the folder read-only, which would make the removal below
        // fail.
        fs::permissions(data_, fs::perms::all);
        fs::remove_all(data_);
        fs::create_directories(data_);
        fs::permissions(data_, fs::perms::all);
        // A save made by a normal run first.
        Exec(data_ / "save.db",
             "CREATE TABLE save_data (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
             "CREATE TABLE preferences (key TEXT PRIMARY KEY, kind TEXT NOT NULL,"
             " value TEXT NOT NULL);"
             "INSERT INTO save_data VALUES ('BaseData', '{\"Gem\":12,\"Lv\":3}');");
        c.prepare(data_);
        // Taken after `prepare`, so the spoiled state itself is what must survive the run.
        const auto before = Contents(data_);

        const GameRun run = RunGame(data_);
        EXPECT_EQ(run.status, 1);
        // Stops the whole test on a wrong count, because the checks below index the first line.
        ASSERT_EQ(run.error_lines.size(), 1u) << ::testing::PrintToString(run.error_lines);
        EXPECT_NE(run.error_lines[0].find("qxgame: cannot start"), std::string::npos)
            << run.error_lines[0];
        EXPECT_NE(run.error_lines[0].find((data_ / "save.db").string()), std::string::npos)
            << run.error_lines[0];
        EXPECT_NE(run.error_lines[0].find(c.why), std::string::npos) << run.error_lines[0];
        // Also catches a journal or other new file left in the folder, not just a changed save.
        EXPECT_EQ(Contents(data_), before);
    }
}

// The same store, made writable again, is taken as it is: the refusal lost nothing.
TEST_F(StartupRefusalTest, AReadOnlyStoreMadeWritableAgainKeepsItsProgress) {
    Exec(data_ / "save.db",
         "CREATE TABLE save_data (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
         "CREATE TABLE preferences (key TEXT PRIMARY KEY, kind TEXT NOT NULL,"
         " value TEXT NOT NULL);"
         "INSERT INTO save_data VALUES ('BaseData', "
         "'{\"Gem\":12,\"Lv\":3,\"PowerLv\":1,\"RateLv\":1,\"Key\":0}');");
    // With the folder open to everyone, the file's own mode is the only obstacle to the first run.
    fs::permissions(data_, fs::perms::all);
    fs::permissions(data_ / "save.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(RunGame(data_).status, 1);
    fs::permissions(data_ / "save.db", fs::perms::all);
    EXPECT_EQ(RunGame(data_).status, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data_ / "save.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM save_data WHERE key = 'BaseData'", -1, &stmt,
                       nullptr);
    // A failed prepare leaves the statement null, and stepping that returns an error code, so this
    // check covers both calls.
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Copied into a string here because SQLite's text pointer is no longer valid once the
    // statement is finalized.
    const std::string base = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_NE(base.find("\"Gem\":12"), std::string::npos) << base;
    EXPECT_NE(base.find("\"Lv\":3"), std::string::npos) << base;
}

}  // namespace

// A session-key constant that cannot key the cipher stops start-up with one line that names the
// setting and never shows its value, instead of a run whose bodies travel unciphered.
TEST_F(StartupRefusalTest, AMalformedSessionKeyConstantIsRefusedByName) {
    fs::permissions(data_, fs::perms::all);
    // The last literal is split because a hex escape takes in every hex digit after it: written in
    // one piece, "\xa9cd" would be read as a single escape.
    for (const std::string constant : {"abc", "", "abcdefg",
                                       "ab\xc3\xa9"
                                       "cd"}) {
        SCOPED_TRACE(constant);
        {
            // The enclosing block closes the stream, so the settings are fully written before the
            // game reads them.
            std::ofstream settings(data_ / "settings.json");
            settings << R"({"SessionKeyConstant": ")" << constant << R"("})";
        }
        fs::permissions(data_ / "settings.json", fs::perms::all);
        const GameRun run = RunGame(data_);
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.error_lines.size(), 1u) << ::testing::PrintToString(run.error_lines);
        EXPECT_NE(run.error_lines[0].find("qxgame: cannot start"), std::string::npos)
            << run.error_lines[0];
        EXPECT_NE(run.error_lines[0].find("\"SessionKeyConstant\""), std::string::npos)
            << run.error_lines[0];
        // Searching for an empty string succeeds at position 0, so the check that the value is not
        // shown only makes sense for a non-empty one.
        if (!constant.empty()) {
            EXPECT_EQ(run.error_lines[0].find(constant), std::string::npos) << run.error_lines[0];
        }
    }
    // The shipped constant again: the game starts.
    fs::remove(data_ / "settings.json");
    // The same folder without the settings file must start, which ties the refusals above to that
    // file.
    EXPECT_EQ(RunGame(data_).status, 0);
}
