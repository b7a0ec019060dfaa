#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "display/sound_device.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/log.h"
#include "tests/support/unique_temp_dir.h"

// The speakers through SDL's disk audio driver (no sound card needed): clips start on their
// channels and stop with their source; a clip whose file is missing or is no sound says so
// once and stays silent.
namespace {

using Kind = engine::AudioCue::Kind;

class SoundDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::UniqueTempDir("qx_sound_device_");
        std::filesystem::create_directories(dir_);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
        std::string why;
        device_ = display::SoundDevice::Open(&why);
        ASSERT_NE(device_, nullptr) << why;
    }
    void TearDown() override {
        device_.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove_all(dir_);
    }
    static engine::AudioCue Cue(Kind kind, uint32_t source, const engine::AudioClip* clip,
                                bool loop = false) {
        return {kind, source, clip, loop, 1.0f, 0.0, {}};
    }

    std::filesystem::path dir_;
    std::unique_ptr<display::SoundDevice> device_;
};

TEST_F(SoundDeviceTest, ClipsPlayOnTheirChannelsAndStopWithTheirSource) {
    auto click = engine::AudioClips::Global().Get("click");
    auto loop = engine::AudioClips::Global().Get("burst_collected");
    ASSERT_NE(click, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(device_->SoundingChannels(), 0);
    device_->Cue(Cue(Kind::Play, 1, loop.get(), true));
    device_->Cue(Cue(Kind::OneShot, 1, click.get()));
    device_->Cue(Cue(Kind::OneShot, 1, click.get()));  // one-shots overlap
    device_->Cue(Cue(Kind::OneShot, 2, click.get()));  // another source's
    EXPECT_EQ(device_->SoundingChannels(), 4);
    device_->Cue(Cue(Kind::Stop, 1, nullptr));
    EXPECT_EQ(device_->SoundingChannels(), 1);  // only the other source's one-shot
    device_->Cue(Cue(Kind::Play, 3, loop.get(), true));
    device_->Cue(Cue(Kind::Play, 3, loop.get(), true));  // a restart keeps one channel
    EXPECT_EQ(device_->SoundingChannels(), 2);
}

// The loudest sample the device wrote after the first `from` bytes of its file.
int LoudestSince(const std::filesystem::path& file, size_t from) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int loudest = 0;
    for (size_t i = from & ~size_t{1}; i + 1 < bytes.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, bytes.data() + i, 2);
        loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    }
    return loudest;
}

// The music's level follows the source as it fades: heard, silent at level 0, heard again.
TEST_F(SoundDeviceTest, AMainClipsLevelFollowsItsSource) {
    using namespace std::chrono_literals;
    auto music = engine::AudioClips::Global().Get("login");
    ASSERT_NE(music, nullptr);
    const std::filesystem::path out = dir_ / "out.raw";
    device_->Cue(Cue(Kind::Play, 1, music.get(), true));
    std::this_thread::sleep_for(300ms);
    const size_t loud_from = std::filesystem::file_size(out);
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(LoudestSince(out, loud_from), 2000);
    device_->Level(1, 0);
    std::this_thread::sleep_for(200ms);  // what was mixed before the change drains
    const size_t quiet_from = std::filesystem::file_size(out);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(LoudestSince(out, quiet_from), 0);
    device_->Level(1, 1);
    std::this_thread::sleep_for(200ms);
    const size_t again_from = std::filesystem::file_size(out);
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(LoudestSince(out, again_from), 2000);
}

TEST_F(SoundDeviceTest, AClipThatCannotBeReadSaysSoOnceAndStaysSilent) {
    std::filesystem::create_directories(dir_ / "clips");
    { std::ofstream(dir_ / "clips" / "noise.wav") << "this is no sound"; }
    const engine::AudioClip missing{"missing", 1, dir_ / "clips" / "missing.wav"};
    const engine::AudioClip broken{"noise", 1, dir_ / "clips" / "noise.wav"};
    engine::log::Capture log;
    for (int i = 0; i < 3; ++i) {
        device_->Cue(Cue(Kind::Play, 1, &missing, true));
        device_->Cue(Cue(Kind::OneShot, 1, &broken));
    }
    EXPECT_EQ(device_->SoundingChannels(), 0);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "missing.wav"));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "noise.wav"));
}

}  // namespace
