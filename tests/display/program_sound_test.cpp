#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/display/program_window.h"

// What the program's window sounds like, heard through SDL's disk audio driver, which writes
// the mixed output (44100 Hz, 16-bit, two channels) to a file as a device would play it.
namespace {

using namespace std::chrono_literals;
using program_window_test::ProgramWindowTest;

constexpr int kRate = 44100;
constexpr int kBytesPerFrame = 4;
constexpr int kBufferFrames = 1024;  // what the mixer mixes at a time

// The main screen, a press of its settings button (the click), then a while with nothing.
constexpr const char* kPressSettings = "until-window 250 10\nwait 1\ntap 250 SettingBtn\nwait 3\n";

class ProgramSoundTest : public ProgramWindowTest {
  protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        setenv("SDL_AUDIODRIVER", "disk", 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        ProgramWindowTest::TearDown();
    }
    // The frames (left + right summed) of the disk driver's file `name`.
    std::vector<int32_t> Heard(const std::string& name) {
        const std::string bytes = Read(name);
        std::vector<int32_t> frames(bytes.size() / kBytesPerFrame);
        for (size_t i = 0; i < frames.size(); ++i) {
            int16_t lr[2];
            std::memcpy(lr, bytes.data() + i * kBytesPerFrame, sizeof lr);
            frames[i] = lr[0] + lr[1];
        }
        return frames;
    }
    void WriteAudioTo(const std::string& name) {
        setenv("SDL_DISKAUDIOFILE", (dir_ / name).c_str(), 1);
    }
    static std::optional<size_t> FirstSound(const std::vector<int32_t>& frames) {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (std::abs(frames[i]) > 64) {
                return i;
            }
        }
        return std::nullopt;
    }
};

// Run in a window, the click of the settings button is heard where the trace says it started:
// silence before it, the click just after; with the music switch off the same run is silent.
TEST_F(ProgramSoundTest, TheWindowSoundsAtASoundsMomentAndIsSilentWithTheSwitchOff) {
    WriteAudioTo("on.raw");
    const std::string script = Script("press.txt", kPressSettings);
    const pid_t pid = Start("--window --script " + script + " --trace " + In("on.jsonl"));
    ASSERT_GT(pid, 0);
    // The moment: how much the device had written when the trace told of the click.
    std::optional<size_t> written_at_click;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!written_at_click && std::chrono::steady_clock::now() < deadline) {
        if (Read("on.jsonl").find("\"sound\":\"click\"") != std::string::npos) {
            written_at_click = Read("on.raw").size() / kBytesPerFrame;
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    const std::optional<int> status = WaitForExit(pid, 60s);
    ASSERT_EQ(status, 0) << errors;
    ASSERT_TRUE(written_at_click) << "no click in the trace";
    const std::vector<int32_t> on = Heard("on.raw");
    const std::optional<size_t> first = FirstSound(on);
    ASSERT_TRUE(first) << "the window stayed silent";
    // Mixing runs a buffer or two ahead of what the file holds; the look at the trace lags.
    EXPECT_GE(*first + 3 * kBufferFrames, *written_at_click);
    EXPECT_LE(*first, *written_at_click + kRate / 2);
    EXPECT_GT(*written_at_click, static_cast<size_t>(kRate / 10)) << "no silence before";
    double energy = 0;
    const size_t click = kRate / 10;  // the click's first 0.1 s
    ASSERT_GE(on.size(), *first + click);
    for (size_t i = *first; i < *first + click; ++i) {
        energy += static_cast<double>(on[i]) * on[i];
    }
    EXPECT_GT(std::sqrt(energy / click), 1000.0) << "the click is too faint to hear";

    // The switch off (saved), then the same run again: nothing is heard.
    ASSERT_EQ(Run("--script " + Script("off.txt",
                                       "until-window 250 10\ntap 250 SettingBtn\n"
                                       "until-window 10007 5\ntap 10007 MusicBtn\n")),
              0)
        << errors;
    WriteAudioTo("off.raw");
    ASSERT_EQ(Run("--window --script " + script + " --trace " + In("off.jsonl")), 0) << errors;
    const std::vector<int32_t> off = Heard("off.raw");
    EXPECT_GT(off.size(), static_cast<size_t>(kRate / 10)) << "the device wrote nothing";
    EXPECT_EQ(FirstSound(off), std::nullopt);
    EXPECT_EQ(Read("off.jsonl").find("\"sound\""), std::string::npos);
}

// Without an audio device the window says so once and plays on, silent.
TEST_F(ProgramSoundTest, WithoutAnAudioDeviceTheGameGoesOnSilent) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    ASSERT_EQ(Run("--window --script " + Script("press.txt", kPressSettings)), 0) << errors;
    const size_t said = errors.find("the game goes on silent");
    ASSERT_NE(said, std::string::npos) << errors;
    EXPECT_EQ(errors.find("the game goes on silent", said + 1), std::string::npos) << errors;
}

}  // namespace
