#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app_paths.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "test_support.h"
#include "tests/support/unique_temp_dir.h"

namespace engine_test {
namespace {

using engine::AudioClip;
using engine::AudioEvent;
using Kind = AudioEvent::Kind;

std::shared_ptr<const AudioClip> Clip(std::string name, float length) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
}

class AudioTest : public SceneTest {
  protected:
    engine::AudioSource* Source(const std::string& name) {
        return scene.CreateObject(name)->AddComponent<engine::AudioSource>();
    }
    const std::vector<AudioEvent>& Record() { return engine::AudioMixer::Of(scene)->record(); }
    std::vector<std::string> Sounding() { return engine::AudioMixer::Of(scene)->Sounding(); }
};

TEST_F(AudioTest, OneShotsOverlapAndEndWithTheirClips) {
    auto* sfx = Source("SoundEffectSource");
    sfx->SetVolume(0.5f);
    sfx->PlayOneShot(Clip("gem_collected", 0.1f));
    sfx->PlayOneShot(Clip("attack", 0.3f), 0.5f);
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"gem_collected", "attack"}));
    ASSERT_EQ(Record().size(), 2u);
    EXPECT_EQ(Record()[0].kind, Kind::OneShot);
    EXPECT_EQ(Record()[0].source, "SoundEffectSource");
    EXPECT_FLOAT_EQ(Record()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(Record()[1].volume, 0.25f);
    EXPECT_FALSE(sfx->IsPlaying());  // one-shots are not the main clip

    driver.Run(5);  // 0.1 s
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"attack"}));
    driver.Run(10);
    EXPECT_TRUE(Sounding().empty());
}

TEST_F(AudioTest, AMainClipPlaysOnceOrLoopsAndStopSilencesEverything) {
    auto* once = Source("Once");
    once->SetClip(Clip("level_pass", 0.1f));
    once->Play();
    auto* music = Source("BgMusicSource");
    music->SetClip(Clip("field", 0.1f));
    music->loop = true;
    music->Play();
    music->PlayOneShot(Clip("click", 1.0f));

    driver.Run(5);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_LT(music->time(), 0.1);
    driver.Run(3);
    EXPECT_NEAR(music->time(), 0.06, 1e-6);

    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->OneShotCount(), 0u);
    EXPECT_EQ(music->time(), 0.0);
    EXPECT_EQ(Record().back().kind, Kind::Stop);
    EXPECT_EQ(Record().back().source, "BgMusicSource");
    EXPECT_TRUE(Sounding().empty());
}

TEST_F(AudioTest, PlayStartsFromTheSetTime) {
    auto* music = Source("Music");
    music->SetClip(Clip("theme", 10.0f));
    music->SetTime(4.0);
    music->Play();
    driver.Run(50);
    EXPECT_NEAR(music->time(), 5.0, 1e-6);
    music->SetTime(99);  // clamped to the clip
    EXPECT_EQ(music->time(), 10.0);
}

TEST_F(AudioTest, VolumesMuteAndMasterScaleWhatIsRecorded) {
    auto* sfx = Source("Sfx");
    sfx->SetVolume(3.0f);  // clamped
    EXPECT_EQ(sfx->volume(), 1.0f);
    engine::AudioMixer::Of(scene)->SetMasterVolume(0.5f);
    sfx->PlayOneShot(Clip("click", 0.1f));
    sfx->mute = true;
    sfx->PlayOneShot(Clip("click", 0.1f));
    ASSERT_EQ(Record().size(), 2u);
    EXPECT_FLOAT_EQ(Record()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(Record()[1].volume, 0.0f);
}

TEST_F(AudioTest, PitchSpeedsPlaybackOnUnscaledTime) {
    auto* src = Source("Src");
    src->SetClip(Clip("long", 10.0f));
    src->SetPitch(2.0f);
    {
        engine::log::Capture log;
        src->SetPitch(-1.0f);  // refused
        EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "pitch"));
    }
    EXPECT_EQ(src->pitch(), 2.0f);
    scene.SetTimeScale(0);  // a paused game still sounds
    src->Play();
    driver.Run(10);
    EXPECT_NEAR(src->time(), 0.4, 1e-6);
}

TEST_F(AudioTest, AnInactiveOrDisabledSourcePlaysNothing) {
    engine::log::Capture log;
    auto* src = Source("Src");
    src->SetClip(Clip("loop", 1.0f));
    src->loop = true;
    src->Play();
    src->SetEnabled(false);
    EXPECT_FALSE(src->IsPlaying());
    src->Play();
    src->PlayOneShot(Clip("click", 0.1f));
    EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "not active"));
    EXPECT_TRUE(Sounding().empty());
    src->PlayOneShot(nullptr);  // harmless
    Source("Quiet")->Play();    // no clip: nothing
    ASSERT_EQ(Record().size(), 2u);
    EXPECT_EQ(Record()[0].kind, Kind::Play);
    EXPECT_EQ(Record()[1].kind, Kind::Stop);
}

class AudioClipsTest : public ::testing::Test {
  protected:
    std::filesystem::path Write(const std::string& text) {
        dir_ = test_support::UniqueTempDir("qx_audio_");
        std::filesystem::create_directories(dir_);
        auto file = dir_ / "clips.json";
        std::ofstream(file) << text;
        return file;
    }
    void TearDown() override {
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }
    std::filesystem::path dir_;
};

TEST_F(AudioClipsTest, ThePackageCatalogueHoldsEveryClipLevelPlayUses) {
    engine::AudioClips clips(engine::app_paths::PackagePath() / "Sounds" / "clips.json");
    for (const char* name :
         {"click", "attack", "burst_collected", "gem_collected", "level_failed", "level_pass",
          "mob_collected", "push_plank", "upgrade", "wrong_mob_collected", "color_changing",
          "key_collected", "fly", "fly_down", "bonusTime"}) {
        auto clip = clips.Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length, 0) << name;
    }
    EXPECT_EQ(clips.Get("no_such_clip"), nullptr);
}

TEST_F(AudioClipsTest, BadEntriesAreSkippedAndNamed) {
    engine::log::Capture log;
    engine::AudioClips clips(Write(R"({"clips": [
        {"name": "ok", "length": 0.5},
        {"name": "", "length": 1},
        {"name": "negative", "length": -2},
        {"length": 1},
        "text",
        {"name": "ok", "length": 9}
    ]})"));
    EXPECT_EQ(clips.size(), 1u);
    EXPECT_FLOAT_EQ(clips.Get("ok")->length, 0.5f);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 5u);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "clips[2]"));
}

TEST_F(AudioClipsTest, AMalformedOrMissingCatalogueIsEmpty) {
    engine::log::Capture log;
    engine::AudioClips broken(Write("{\"clips\": [ {\"name\": "));
    EXPECT_EQ(broken.size(), 0u);
    engine::AudioClips missing("/nonexistent/clips.json");
    EXPECT_EQ(missing.Get("click"), nullptr);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
}

}  // namespace
}  // namespace engine_test
