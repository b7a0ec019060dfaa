/*
 * Checks command-line parsing and the choice of the default data directory. A table of OptionCase
 * rows drives one parameterised test, where a row holds the arguments and either the expected
 * options or a refusal. The window options have their own test because OptionCase has no fields
 * for them. The directory test depends on environment variables, which ScopedEnv changes and puts
 * back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_options.h"

namespace {

// One row of the table below. Rows are filled by position, so a new field belongs at the end with
// a default value; put in the middle, it would shift the values of the existing rows. The fields
// after ok count only for accepted arguments.
struct OptionCase {
    std::string name;
    std::vector<std::string> args;
    bool ok;
    // No value means that --frames was not given, which differs from an explicit 0; the row
    // ZeroFrames holds the two apart.
    std::optional<int64_t> frames;
    std::string data_dir;  // expected when ok and not empty
    bool help = false;
    std::string script = "";
    std::string trace = "";
    std::optional<platform::OffDeviceAds> ads = std::nullopt;
    bool login = false;
};

// GoogleTest finds this function through the argument's namespace, so it must stay in the same one
// as OptionCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ParseOptionsTest, ParsesOrExplains) {
    const OptionCase& c = GetParam();
    app::ParseResult r = app::ParseOptions(c.args);
    // This has to be an ASSERT: the checks below dereference r.options, which is empty after a
    // refusal. The streamed error tells why a row that should pass was refused.
    ASSERT_EQ(r.options.has_value(), c.ok) << r.error;
    if (!c.ok) {
        // A refusal must also explain itself, and the return is needed because there are no
        // options to compare.
        EXPECT_FALSE(r.error.empty());
        return;
    }
    EXPECT_EQ(r.options->frames, c.frames);
    EXPECT_EQ(r.options->help, c.help);
    EXPECT_EQ(r.options->script, c.script);
    EXPECT_EQ(r.options->trace, c.trace);
    EXPECT_EQ(r.options->ads, c.ads);
    EXPECT_EQ(r.options->login, c.login);
    // Rows that do not give a directory skip this check, since the default depends on the
    // environment of whoever runs the tests.
    if (!c.data_dir.empty()) {
        EXPECT_EQ(r.options->data_dir, c.data_dir);
    }
}

// The lambda at the end names each test after its row, so row names must be unique and made of
// letters, digits or underscores. In FramesOverflow the value has 20 digits, above the int64_t
// maximum of about 9.2e18, and must be refused, not wrapped. ScreenshotAfterHeadless shows that
// the last mode decides: --headless cancels --window, and --screenshot then has no window.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptionsTest,
    ::testing::Values(
        OptionCase{"Nothing", {}, true, std::nullopt, ""},
        OptionCase{"Frames", {"--frames", "120"}, true, 120, ""},
        OptionCase{"FramesWithEquals", {"--frames=7"}, true, 7, ""},
        OptionCase{"ZeroFrames", {"--frames", "0"}, true, 0, ""},
        OptionCase{"DataDir", {"--data-dir", "/tmp/x"}, true, std::nullopt, "/tmp/x"},
        OptionCase{"Help", {"--help"}, true, std::nullopt, "", true},
        OptionCase{"FramesMissingValue", {"--frames"}, false, std::nullopt, ""},
        OptionCase{"FramesNotANumber", {"--frames", "ten"}, false, std::nullopt, ""},
        OptionCase{"FramesNegative", {"--frames", "-1"}, false, std::nullopt, ""},
        OptionCase{"FramesTrailingText", {"--frames", "5x"}, false, std::nullopt, ""},
        OptionCase{"FramesOverflow", {"--frames", "99999999999999999999"}, false, std::nullopt, ""},
        OptionCase{"EmptyDataDir", {"--data-dir="}, false, std::nullopt, ""},
        OptionCase{"Unknown", {"--fast"}, false, std::nullopt, ""},
        OptionCase{"ScriptTraceAds",
                   {"--script", "play.txt", "--trace=run.jsonl", "--ads", "late", "--frames", "9"},
                   true,
                   9,
                   "",
                   false,
                   "play.txt",
                   "run.jsonl",
                   platform::OffDeviceAds::Late},
        OptionCase{"AdsFail",
                   {"--ads=fail"},
                   true,
                   std::nullopt,
                   "",
                   false,
                   "",
                   "",
                   platform::OffDeviceAds::Fail},
        OptionCase{"LoginWithScriptAndTrace",
                   {"--login", "--script", "road.txt", "--trace", "road.jsonl"},
                   true,
                   std::nullopt,
                   "",
                   false,
                   "road.txt",
                   "road.jsonl",
                   std::nullopt,
                   true},
        OptionCase{"AdsUnknown", {"--ads", "sometimes"}, false, std::nullopt, ""},
        OptionCase{"AdsMissing", {"--ads"}, false, std::nullopt, ""},
        OptionCase{"ScriptMissingFile", {"--script"}, false, std::nullopt, ""},
        OptionCase{"EmptyTrace", {"--trace="}, false, std::nullopt, ""},
        OptionCase{"SizeWithoutWindow", {"--size", "400x300"}, false, std::nullopt, ""},
        OptionCase{"ScreenshotWithoutWindow", {"--screenshot", "a.png"}, false, std::nullopt, ""},
        OptionCase{"ScreenshotAfterHeadless",
                   {"--window", "--headless", "--screenshot", "a.png"},
                   false,
                   std::nullopt,
                   ""},
        OptionCase{"SizeNotWxH", {"--window", "--size", "400"}, false, std::nullopt, ""},
        OptionCase{"SizeZero", {"--window", "--size", "0x300"}, false, std::nullopt, ""},
        OptionCase{"SizeHuge", {"--window", "--size", "20000x300"}, false, std::nullopt, ""},
        OptionCase{"SizeNegative", {"--window", "--size", "-4x300"}, false, std::nullopt, ""},
        OptionCase{"ScreenshotMissingName", {"--window", "--screenshot"}, false, std::nullopt, ""}),
    [](const auto& info) { return info.param.name; });

// The window's options: off by default, the last of --window and --headless wins, and size
// and screenshot are taken as given.
TEST(WindowOptionsTest, WindowIsOptInAndTheLastChoiceWins) {
    // Taken by value because the ParseResult is a temporary that ends with this statement; a
    // reference into it would dangle.
    app::AppOptions plain = *app::ParseOptions({}).options;
    EXPECT_FALSE(plain.window);
    EXPECT_EQ(plain.window_size.width, 405);
    EXPECT_EQ(plain.window_size.height, 720);
    EXPECT_TRUE(plain.screenshot.empty());

    EXPECT_FALSE(app::ParseOptions({"--window", "--headless"}).options->window);
    // The reverse order of the line above, so the window stays on. The call also mixes both
    // spellings, a value after "=" and a value as the next argument.
    app::ParseResult r = app::ParseOptions({"--headless", "--window", "--size=640x480",
                                            "--screenshot", "out/frame.png", "--frames", "3"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->window);
    EXPECT_EQ(r.options->window_size.width, 640);
    EXPECT_EQ(r.options->window_size.height, 480);
    EXPECT_EQ(r.options->screenshot, "out/frame.png");
    EXPECT_EQ(r.options->frames, 3);
}

// Restores an environment variable when it goes out of scope.
class ScopedEnv {
  public:
    // A null value means that the variable is to be unset. The name is kept as a bare pointer and
    // read again in the destructor, so it must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string before the change below, because setenv or unsetenv may
            // invalidate the pointer that getenv returned.
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that did not exist before is removed again rather than left empty; old_ without a
    // value records that case.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultDataDirTest, PrefersAnAbsoluteXdgDataHomeThenHome) {
    // Stays in force for the whole test, so the blocks below vary only XDG_DATA_HOME against a
    // known home.
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data");
        EXPECT_EQ(app::DefaultDataDir(), "/data/qxgame");
        EXPECT_EQ(app::ParseOptions({}).options->data_dir, "/data/qxgame");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/path");  // ignored: not absolute
        EXPECT_EQ(app::DefaultDataDir(), "/home/player/.local/share/qxgame");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(app::DefaultDataDir(), "/home/player/.local/share/qxgame");
    // This second guard on HOME saves "/home/player". Locals are destroyed in reverse order, so it
    // puts that value back first and the outer guard then restores the real one.
    ScopedEnv no_home("HOME", nullptr);
    // With neither variable set there is no base to build on, and the result is an empty path
    // rather than a relative one.
    EXPECT_TRUE(app::DefaultDataDir().empty());
}

}  // namespace
