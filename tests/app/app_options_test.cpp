#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_options.h"

namespace {

struct OptionCase {
    std::string name;
    std::vector<std::string> args;
    bool ok;
    std::optional<int64_t> frames;
    std::string data_dir;  // expected when ok and not empty
    bool help = false;
    std::string script = "";
    std::string trace = "";
    std::optional<platform::OffDeviceAds> ads = std::nullopt;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ParseOptionsTest, ParsesOrExplains) {
    const OptionCase& c = GetParam();
    app::ParseResult r = app::ParseOptions(c.args);
    ASSERT_EQ(r.options.has_value(), c.ok) << r.error;
    if (!c.ok) {
        EXPECT_FALSE(r.error.empty());
        return;
    }
    EXPECT_EQ(r.options->frames, c.frames);
    EXPECT_EQ(r.options->help, c.help);
    EXPECT_EQ(r.options->script, c.script);
    EXPECT_EQ(r.options->trace, c.trace);
    EXPECT_EQ(r.options->ads, c.ads);
    if (!c.data_dir.empty()) {
        EXPECT_EQ(r.options->data_dir, c.data_dir);
    }
}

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
        OptionCase{"AdsUnknown", {"--ads", "sometimes"}, false, std::nullopt, ""},
        OptionCase{"AdsMissing", {"--ads"}, false, std::nullopt, ""},
        OptionCase{"ScriptMissingFile", {"--script"}, false, std::nullopt, ""},
        OptionCase{"EmptyTrace", {"--trace="}, false, std::nullopt, ""}),
    [](const auto& info) { return info.param.name; });

// Restores an environment variable when it goes out of scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultDataDirTest, PrefersAnAbsoluteXdgDataHomeThenHome) {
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
    ScopedEnv no_home("HOME", nullptr);
    EXPECT_TRUE(app::DefaultDataDir().empty());
}

}  // namespace
