/*
 * Checks the script language that drives the game, from text to commands. ParseScript gets one
 * script holding every kind of command, then a table of broken ones, and either returns the
 * commands with their values or fills a ScriptError with the line, its text and the reason. Other
 * tests cover what those errors may echo, which files ReadScriptFile accepts, and whether the help
 * text and the README agree with the grammar table. The tests share no state, but the last one
 * needs QX_SOURCE_DIR in the environment and the README on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "app/app_options.h"
#include "app/driver/script.h"
#include "app/driver/script_grammar.h"
#include "tests/support/unique_temp_dir.h"

namespace {

using app::ScriptCommand;
using Kind = ScriptCommand::Kind;

TEST(ScriptParse, ReadsEveryCommandWithItsValues) {
    app::ScriptError error;
    std::optional<app::Script> script = app::ParseScript(R"(# a whole level, roughly
wait 1.5
until GAME_START
until INITIALIZE_FINISH 10   # with a limit
until-window 250 3
until-closed E_WINDOW_ID_LOAD_WINDOW

tap 252 Buttons/ClaimBtn
try-tap * ClaimBtn
type E_WINDOW_ID_LOGIN LoginPanel/UserNameInput ann  01
until-shown 225 StartGamePanel 30
press 360 200
move 380.5 200
release
drag 100 200 300 200 0.5
tap-every 255 BoxBtn 0.1 5
tap-until BOSS_LAST_STRAW * AttackBtn 0.05 30
on START_DODGE drag 360 400 560 400 0.2
off START_DODGE
ads late
focus off
screenshot shots/main.png
quit
)",
                                                         &error);
    ASSERT_TRUE(script) << error.line << ": " << error.why;
    const auto& c = script->commands;
    // Stops the test on a wrong count, since the indexing below would otherwise run past the end
    // of the vector.
    ASSERT_EQ(c.size(), 21u);

    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[1].kind, Kind::Until);
    EXPECT_EQ(c[1].event, core::QxMacro::GAME_START);
    EXPECT_DOUBLE_EQ(c[1].seconds, app::kDefaultUntilSeconds);
    EXPECT_DOUBLE_EQ(c[2].seconds, 10);
    // The kept text is the command alone: the trailing comment and the blanks before it are gone.
    EXPECT_EQ(c[2].text, "until INITIALIZE_FINISH 10");
    EXPECT_EQ(c[3].kind, Kind::UntilWindow);
    EXPECT_EQ(c[3].window, 250);
    EXPECT_EQ(c[4].kind, Kind::UntilClosed);
    EXPECT_EQ(c[4].window, 10014);  // by its enumerator name
    EXPECT_EQ(c[4].line, 6);
    EXPECT_EQ(c[5].kind, Kind::Tap);
    EXPECT_EQ(c[5].line, 8);  // blank lines count
    EXPECT_EQ(c[5].widget, "Buttons/ClaimBtn");
    EXPECT_EQ(c[6].kind, Kind::TryTap);
    EXPECT_EQ(c[6].window, std::nullopt);  // every open window
    EXPECT_EQ(c[7].kind, Kind::Type);
    EXPECT_EQ(c[7].window, 225);
    EXPECT_EQ(c[7].widget, "LoginPanel/UserNameInput");
    EXPECT_EQ(c[7].typed, "ann 01");  // the words joined by one blank
    // The count is that of the joined text: "ann 01" is 6 bytes, although the script has two
    // blanks between the words.
    EXPECT_EQ(c[7].text, "type E_WINDOW_ID_LOGIN LoginPanel/UserNameInput <6 bytes>");
    EXPECT_EQ(c[8].kind, Kind::UntilShown);
    EXPECT_EQ(c[8].widget, "StartGamePanel");
    EXPECT_DOUBLE_EQ(c[8].seconds, 30);
    EXPECT_EQ(c[9].kind, Kind::Press);
    EXPECT_EQ(c[9].from, glm::vec2(360, 200));
    EXPECT_EQ(c[10].from, glm::vec2(380.5f, 200));
    EXPECT_EQ(c[11].kind, Kind::Release);
    EXPECT_EQ(c[12].kind, Kind::Drag);
    EXPECT_EQ(c[12].to, glm::vec2(300, 200));
    EXPECT_DOUBLE_EQ(c[12].seconds, 0.5);
    EXPECT_EQ(c[13].kind, Kind::TapEvery);
    EXPECT_DOUBLE_EQ(c[13].period, 0.1);
    EXPECT_DOUBLE_EQ(c[13].seconds, 5);
    EXPECT_EQ(c[14].kind, Kind::TapUntil);
    EXPECT_EQ(c[14].event, core::QxMacro::BOSS_LAST_STRAW);
    EXPECT_EQ(c[14].widget, "AttackBtn");
    EXPECT_EQ(c[15].kind, Kind::On);
    ASSERT_NE(c[15].then, nullptr);
    EXPECT_EQ(c[15].then->kind, Kind::Drag);
    // The nested command carries the line of its `on`, so an error or note about it can point into
    // the script.
    EXPECT_EQ(c[15].then->line, 18);
    EXPECT_EQ(c[16].kind, Kind::Off);
    EXPECT_EQ(c[17].kind, Kind::Ads);
    EXPECT_EQ(c[17].ads, platform::OffDeviceAds::Late);
    EXPECT_EQ(c[18].kind, Kind::Focus);
    EXPECT_FALSE(c[18].focus);
    EXPECT_EQ(c[19].kind, Kind::Screenshot);
    EXPECT_EQ(c[19].file, "shots/main.png");
    EXPECT_EQ(c[20].kind, Kind::Quit);
}

// One broken script and the error expected from it. `name` becomes the suffix of the test's name,
// so GoogleTest needs it unique and made of letters, digits or underscores.
struct BadLine {
    const char* name;
    const char* script;
    int line;
    const char* why;  // a part of the reason
};

class ScriptParseError : public ::testing::TestWithParam<BadLine> {};

// The reason is matched as a substring, so rows can pin just the part that matters; the line must
// match exactly.
TEST_P(ScriptParseError, NamesTheLineAndWhy) {
    app::ScriptError error;
    EXPECT_FALSE(app::ParseScript(GetParam().script, &error));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_NE(error.why.find(GetParam().why), std::string::npos) << error.why;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParseError,
    ::testing::Values(
        BadLine{"UnknownCommand", "wait 1\n\njump 3\n", 3, "unknown command 'jump'"},
        BadLine{"UnknownEvent", "until GAME_BEGIN", 1, "no event is named 'GAME_BEGIN'"},
        BadLine{"EventCaseMatters", "until game_start", 1, "no event"},
        BadLine{"NegativeTime", "wait -1", 1, "seconds >= 0"},
        BadLine{"TimeNotANumber", "wait soon", 1, "'soon' is not a number"},
        BadLine{"InfiniteTime", "wait inf", 1, "not a number"},
        BadLine{"ZeroPeriod", "tap-every 255 BoxBtn 0 5", 1, "above 0"},
        BadLine{"MissingWidget", "tap 252", 1,
                "tap takes 2 arguments, not 1: tap WINDOW_ID WIDGET"},
        BadLine{"LimitOutOfPlace", "until-window 250 3 4", 1, "takes 1 to 2 arguments, not 3"},
        BadLine{"TooManyArguments", "release now", 1, "release takes 0 arguments"},
        BadLine{"BadPoint", "press 10 up", 1, "not a screen point"},
        BadLine{"AnyWindowCannotOpen", "until-window *", 1, "not a window id"},
        BadLine{"BadWindow", "tap main Btn", 1, "'main' is not a window id or *"},
        BadLine{"OnWithoutCommand", "on GAME_START", 1, "on takes 2 or more arguments, not 1"},
        BadLine{"OnInsideOn", "on GAME_START on GAME_RESET quit", 1, "another 'on'"},
        BadLine{"OnBadCommand", "on GAME_START wait", 1, "wait takes 1 argument"},
        BadLine{"AdsUnknown", "ads maybe", 1, "succeed, fail or late"},
        BadLine{"TypeWithoutText", "type 225 UserNameInput", 1, "type WINDOW_ID WIDGET TEXT"},
        BadLine{"FocusUnknown", "focus maybe", 1, "focus takes on or off, not 'maybe'"},
        BadLine{"FocusWithoutState", "focus", 1, "focus on|off"},
        BadLine{"ShownAnyLimit", "until-shown 225 Btn soon", 1, "not a number"},
        BadLine{"ScreenshotWithoutFile", "screenshot", 1, "1 argument"}),
    [](const auto& info) { return std::string(info.param.name); });

// A typed text (a password, perhaps) is in no command text or error, whether its line parses
// or not, alone or as the command of an `on`.
TEST(ScriptParse, NeverEchoesATypedText) {
    // The secret word stands where a widget belongs, after a bad window id, and inside an `on`;
    // each line fails for a different reason or along a different path, and none may leak it. The
    // bare `type` covers the case with no arguments at all.
    const char* lines[] = {"type 225 hunter2", "type main Field hunter2", "type",
                           "on GAME_START type main F hunter2", "on GAME_START type 225 hunter2"};
    for (const char* line : lines) {
        // A fresh error for each line, so that nothing left from the line before can be what is
        // searched.
        app::ScriptError error;
        EXPECT_FALSE(app::ParseScript(line, &error)) << line;
        EXPECT_EQ(error.text.find("hunter2"), std::string::npos) << error.text;
        EXPECT_EQ(error.why.find("hunter2"), std::string::npos) << error.why;
    }
    // The error pointer may be null when the script parses.
    std::optional<app::Script> script =
        app::ParseScript("on GAME_START type 225 Field hunter2 x\n", nullptr);
    ASSERT_TRUE(script);
    // Both the `on` and its nested command hide the text: "hunter2 x" is 7 + 1 + 1 = 9 bytes. The
    // real words survive only in `typed`.
    EXPECT_EQ(script->commands[0].text, "on GAME_START type 225 Field <9 bytes>");
    EXPECT_EQ(script->commands[0].then->text, "type 225 Field <9 bytes>");
    EXPECT_EQ(script->commands[0].then->typed, "hunter2 x");
}

// What an error line echoes is cut and escaped: no terminal escape, no NUL that ends the
// reason early, no line of megabytes; a byte-order mark before the first command is passed over.
TEST(ScriptParse, EchoesLinesCutAndEscapedAndAcceptsAByteOrderMark) {
    app::ScriptError error;
    // The length 14 is given because the literal holds a NUL, at which a string built from the
    // bare pointer would end. The backslash at the end must come out doubled, so that an escaped
    // byte cannot be confused with the same characters typed in the script.
    EXPECT_FALSE(app::ParseScript(std::string("jump\x1b[31m a\0b\\", 14), &error));
    EXPECT_EQ(error.text, "jump\\x1b[31m a\\x00b\\\\");
    EXPECT_EQ(error.why, "unknown command 'jump\\x1b[31m'");

    EXPECT_FALSE(app::ParseScript("wait 1\nwait " + std::string(1 << 20, 'x'), &error));
    EXPECT_EQ(error.line, 2);
    EXPECT_LT(error.text.size(), 200u);
    EXPECT_EQ(error.text.substr(error.text.size() - 3), "...");
    EXPECT_LT(error.why.size(), 300u);

    std::optional<app::Script> script = app::ParseScript("\xEF\xBB\xBFwait 1\nquit\n", &error);
    ASSERT_TRUE(script) << error.why;
    EXPECT_EQ(script->commands[0].kind, Kind::Wait);
    EXPECT_EQ(script->commands[0].text, "wait 1");
    // Bytes outside ASCII are escaped one by one, so a two-byte UTF-8 letter becomes two escapes.
    EXPECT_EQ(app::Printable("\xC3\xA9t\xC3\xA9"), "\\xc3\\xa9t\\xc3\\xa9");
}

// A script file is read only when it is a regular file of at most kMaxScriptBytes: a folder, a
// pipe (which would block) or a device (which never ends) is refused with why.
TEST(ScriptFile, ReadsOnlyRegularFilesOfBoundedSize) {
    const std::filesystem::path dir = test_support::UniqueTempDir("qx_script_file_");
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before its path is returned to be read.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    std::string why;
    EXPECT_EQ(app::ReadScriptFile(write("ok.txt", "wait 1\n"), &why), "wait 1\n");
    // Exactly kMaxScriptBytes is still accepted; one byte more, below, is refused.
    EXPECT_EQ(app::ReadScriptFile(write("full.txt", std::string(app::kMaxScriptBytes, '#')), &why)
                  ->size(),
              app::kMaxScriptBytes);

    EXPECT_FALSE(
        app::ReadScriptFile(write("big.txt", std::string(app::kMaxScriptBytes + 1, '#')), &why));
    EXPECT_NE(why.find("longer than 1048576 bytes"), std::string::npos) << why;
    EXPECT_FALSE(app::ReadScriptFile(dir, &why));
    EXPECT_NE(why.find("no regular file"), std::string::npos) << why;
    // Opening a pipe for reading waits for a writer, and there is none here. A reader that opened
    // first and checked the kind afterwards would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(app::ReadScriptFile(dir / "pipe", &why));
    EXPECT_NE(why.find("no regular file"), std::string::npos) << why;
    EXPECT_FALSE(app::ReadScriptFile("/dev/zero", &why));
    EXPECT_FALSE(app::ReadScriptFile(dir / "none.txt", &why));
    EXPECT_NE(why.find("does not exist"), std::string::npos) << why;
    std::filesystem::remove_all(dir);
}

// The grammar is one table: --help lists every command's synopsis from it, and the README's
// table of commands names exactly those synopses.
TEST(ScriptGrammar, HelpAndReadmeListTheCommandsOfTheTable) {
    const std::string help = app::UsageText();
    std::set<std::string> synopses;
    for (const app::ScriptCommandForm& form : app::ScriptCommandForms()) {
        const std::string synopsis = app::Synopsis(form);
        synopses.insert(synopsis);
        // Each synopsis must start a help line, after a newline and two blanks. Those three
        // characters explain the 3 in the next index: for a synopsis of 7 characters, the one
        // after it is at + 10. It must be a blank or a newline, so a mere prefix of a longer
        // synopsis does not count.
        const size_t at = help.find("\n  " + synopsis);
        ASSERT_NE(at, std::string::npos) << synopsis;
        const char after = help[at + 3 + synopsis.size()];
        EXPECT_TRUE(after == ' ' || after == '\n') << synopsis;
        // Just the first 20 characters of the description are looked for, so a line break further
        // on does not matter.
        EXPECT_NE(help.find(std::string(form.help.substr(0, 20))), std::string::npos) << synopsis;
        // Compares addresses: the lookup must return the table's own entry, and two forms with one
        // name would fail here.
        EXPECT_EQ(app::FindScriptCommandForm(form.name), &form);
    }
    EXPECT_TRUE(synopses.count("tap-until EVENT WINDOW_ID WIDGET PERIOD SECONDS"));
    EXPECT_TRUE(synopses.count("until EVENT [SECONDS]"));

    const char* source = std::getenv("QX_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "QX_SOURCE_DIR names the source tree";
    std::ifstream in(std::filesystem::path(source) / "README.md");
    ASSERT_TRUE(in);
    const std::string readme((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const size_t table = readme.find("| command | what it does |");
    ASSERT_NE(table, std::string::npos);
    // A blank line ends the table. If none follows, `end` is npos and the rows run to the end of
    // the file.
    const size_t end = readme.find("\n\n", table);
    // The first cell of each row: its `...` items are the commands it describes.
    std::set<std::string> listed;
    // Only rows whose first cell opens with a backtick match, which passes over the heading and
    // the separator. Since row + 3 is that backtick, "| `quit` | ..." gives the cell "`quit`".
    size_t row = readme.find("\n| `", table);
    while (row != std::string::npos && row < end) {
        const size_t cell_end = readme.find(" |", row + 3);
        std::string cell = readme.substr(row + 3, cell_end - row - 3);
        // Takes the backticks in pairs, so a cell that describes several commands yields one item
        // for each.
        for (size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at)) {
            const size_t close = cell.find('`', at + 1);
            std::string item = cell.substr(at + 1, close - at - 1);
            for (size_t bar = item.find("\\|"); bar != std::string::npos; bar = item.find("\\|")) {
                item.erase(bar, 1);  // a table cell writes | as \|
            }
            listed.insert(item);
            at = close + 1;
        }
        row = readme.find("\n| `", cell_end);
    }
    // Set equality works both ways: a command without a row fails, and so does a row without a
    // command.
    EXPECT_EQ(listed, synopses);
}

}  // namespace
