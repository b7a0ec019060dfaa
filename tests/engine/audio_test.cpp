/*
 * Checks playback by the events the mixer records and the cues an attached output receives, and
 * checks the reading of clip catalogues from JSON. In the playback tests a clip is just a name and
 * a length, and time moves only with the driver, 0.02 s a frame, so the end of a clip falls on a
 * known frame. The catalogue tests read either the package's own clips.json or one written to a
 * temporary folder that is removed after the test.
 */
#include <cmath>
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
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "test_support.h"
#include "tests/support/unique_temp_dir.h"

namespace engine_test {
namespace {

using engine::AudioClip;
using engine::AudioEvent;
using Kind = AudioEvent::Kind;

// The last member stays empty: the playback tests need no sound data, as a clip's length alone
// decides when it ends.
std::shared_ptr<const AudioClip> Clip(std::string name, float length) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length, {}});
}

// Each source gets an object of its own, whose name is what the record gives as the source. Record
// is the history of events, while Sounding lists what is heard at the moment.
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
    // The source's volume 0.5 times the 0.5 given for this one shot.
    EXPECT_FLOAT_EQ(Record()[1].volume, 0.25f);
    EXPECT_FALSE(sfx->IsPlaying());  // one-shots are not the main clip

    driver.Run(5);  // 0.1 s
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"attack"}));
    // 15 frames in all, the 0.3 s of "attack".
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
    // Long enough to be still sounding at the Stop below, which has to silence it along with the
    // main clip.
    music->PlayOneShot(Clip("click", 1.0f));

    driver.Run(5);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_LT(music->time(), 0.1);
    driver.Run(3);
    // 8 frames are 0.16 s; less one whole round of 0.1 s, that leaves 0.06.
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
    // Started at 4.0, plus 50 frames of 0.02 s.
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
    // A muted one shot is still recorded, with level 0, so the record shows that it was asked for.
    sfx->PlayOneShot(Clip("click", 0.1f));
    ASSERT_EQ(Record().size(), 2u);
    // The volume clamped to 1, times the master volume 0.5.
    EXPECT_FLOAT_EQ(Record()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(Record()[1].volume, 0.0f);
}

TEST_F(AudioTest, PitchSpeedsPlaybackOnUnscaledTime) {
    auto* src = Source("Src");
    src->SetClip(Clip("long", 10.0f));
    src->SetPitch(2.0f);
    {
        engine::log::Capture log;
        // A negative pitch is warned about and leaves the former value in place.
        src->SetPitch(-1.0f);  // refused
        EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "pitch"));
    }
    EXPECT_EQ(src->pitch(), 2.0f);
    scene.SetTimeScale(0);  // a paused game still sounds
    src->Play();
    driver.Run(10);
    // 10 frames of 0.02 s at pitch 2, although the scene's own time stands still.
    EXPECT_NEAR(src->time(), 0.4, 1e-6);
}

TEST_F(AudioTest, AnInactiveOrDisabledSourcePlaysNothing) {
    engine::log::Capture log;
    auto* src = Source("Src");
    src->SetClip(Clip("loop", 1.0f));
    src->loop = true;
    src->Play();
    // Disabling a source that plays stops it, and this is recorded as a Stop.
    src->SetEnabled(false);
    EXPECT_FALSE(src->IsPlaying());
    src->Play();
    src->PlayOneShot(Clip("click", 0.1f));
    EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "not active"));
    EXPECT_TRUE(Sounding().empty());
    src->PlayOneShot(nullptr);  // harmless
    Source("Quiet")->Play();    // no clip: nothing
    // Only the first Play and the stop caused by disabling are recorded. The refused calls, the
    // null clip and the source without a clip leave no event.
    ASSERT_EQ(Record().size(), 2u);
    EXPECT_EQ(Record()[0].kind, Kind::Play);
    EXPECT_EQ(Record()[1].kind, Kind::Stop);
}

// An output that writes down what it hears, one line a cue or level.
class HeardOutput : public engine::AudioOutput {
  public:
    // Attached for as long as the object lives. Detaching in the destructor keeps later cues from
    // reaching an output that is gone.
    HeardOutput() { Attach(this); }
    ~HeardOutput() override { Detach(this); }
    void Cue(const engine::AudioCue& cue) override {
        // Indexed by the cue's kind, so the words must stay in the order of the enum.
        static const char* kinds[] = {"play", "once", "stop"};
        std::string line = kinds[static_cast<int>(cue.kind)];
        if (cue.clip != nullptr) {
            line += " " + cue.clip->name + (cue.loop ? " loop" : "") + " at " + Percent(cue.level);
        }
        // A stop lists the names of the clips it silenced here.
        for (const std::string& name : cue.stopped) {
            line += " " + name;
        }
        heard.push_back(line);
        sources.push_back(cue.source);
    }
    void Level(uint32_t source, float level) override {
        heard.push_back("level " + Percent(level));
        sources.push_back(source);
    }
    // Rounded to whole per cent, so that float error in a product such as 0.4 * 0.5 does not show
    // in the expected lines.
    static std::string Percent(float level) { return std::to_string(std::lround(level * 100)); }

    std::vector<std::string> heard;
    // Runs parallel to `heard`: entry i is the source of line i.
    std::vector<uint32_t> sources;
};

// What an audio device hears: starts and stops as they happen (with what a stop silenced), and
// after a frame the main clip's level when a fade, mute or the master volume changed it.
TEST_F(AudioTest, OutputsHearEveryStartStopAndLevelChange) {
    auto* music = Source("BgMusicSource");
    auto* sfx = Source("SoundEffectSource");
    HeardOutput output;
    music->SetClip(Clip("login", 5));
    music->loop = true;
    music->SetVolume(0.8f);
    music->Play();
    sfx->PlayOneShot(Clip("gem_collected", 1), 0.5f);
    driver.Step();  // levels unchanged: nothing more is heard
    music->SetVolume(0.4f);
    driver.Step();
    engine::AudioMixer::Of(scene)->SetMasterVolume(0.5f);
    driver.Step();
    // A second step with nothing changed, to show that a level is reported once and not every
    // frame.
    driver.Step();
    sfx->Stop();
    music->Stop();
    // The master volume changes both sources: the music goes to 0.4 * 0.5 = 20 per cent, the
    // effect source, whose own volume is 1, to 50. Each stop names only the clips of its own
    // source.
    EXPECT_EQ(output.heard, (std::vector<std::string>{
                                "play login loop at 80", "once gem_collected at 50", "level 40",
                                "level 20", "level 50", "stop gem_collected", "stop login"}));
    ASSERT_EQ(output.sources.size(), 7u);
    EXPECT_NE(output.sources[0], output.sources[1]);  // each source is its own channel
    EXPECT_EQ(output.sources[0], output.sources[6]);
}

TEST_F(AudioTest, ADetachedOutputHearsNothing) {
    auto* sfx = Source("SoundEffectSource");
    HeardOutput output;
    // The destructor detaches again later, so detaching twice has to be allowed.
    engine::AudioOutput::Detach(&output);
    sfx->PlayOneShot(Clip("click", 0.1f));
    driver.Step();
    EXPECT_TRUE(output.heard.empty());
}

// Write creates the folder and keeps its path in `dir_`, and TearDown removes just that one
// folder. A test therefore calls Write at most once; one that never calls it has nothing to
// remove.
class AudioClipsTest : public ::testing::Test {
  protected:
    std::filesystem::path Write(const std::string& text) {
        dir_ = test_support::UniqueTempDir("qx_audio_");
        std::filesystem::create_directories(dir_);
        auto file = dir_ / "clips.json";
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the path is returned.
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
        // The clip is dereferenced below, so a missing name has to end the test here.
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length, 0) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(engine::AudioClipFile(*clip))) << name;
    }
    ASSERT_NE(clips.Get("login"), nullptr);  // the login window's music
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
        {"name": "ok", "length": 9},
        {"name": "outside", "length": 1, "file": "../../etc/passwd"},
        {"name": "absolute", "length": 1, "file": "/etc/passwd"},
        {"name": "beside", "length": 1, "file": "beside.wav"}
    ]})"));
    // Of nine entries only the first "ok" and "beside" are kept. The other seven fail by an empty
    // name, a negative length, no name, not being an object, a name already taken, a path that
    // leaves the folder and an absolute path, each with one error.
    EXPECT_EQ(clips.size(), 2u);
    ASSERT_NE(clips.Get("ok"), nullptr);
    // For a name given twice the first entry wins, so the length is 0.5 and not 9.
    EXPECT_FLOAT_EQ(clips.Get("ok")->length, 0.5f);
    // Without a "file" the clip is looked for in the package's Sounds folder under its name. With
    // one, as for "beside", the path is relative to the catalogue's folder.
    EXPECT_EQ(engine::AudioClipFile(*clips.Get("ok")),
              engine::app_paths::PackagePath() / "Sounds" / "ok.wav");
    ASSERT_NE(clips.Get("beside"), nullptr);
    EXPECT_EQ(clips.Get("beside")->file, dir_ / "beside.wav");
    EXPECT_EQ(log.Count(engine::log::Level::Error), 7u);
    // The index counts from 0 in the list as written: 2 is "negative" and 6 is "outside".
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "clips[2]"));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "clips[6]"));
}

// The package's catalogue is the one of the package folder in use: a test (or a run) that
// points the package elsewhere gets that folder's clips, and the shipped ones back after.
TEST_F(AudioClipsTest, ThePackageCatalogueFollowsThePackageFolder) {
    // Asked for first, so that the shipped catalogue is in use before the folder changes and the
    // switch has to replace it.
    ASSERT_NE(engine::AudioClips::Global().Get("click"), nullptr);
    // Called only to get a folder that TearDown will remove; the catalogue itself goes into its
    // Sounds folder.
    Write("");
    std::filesystem::create_directories(dir_ / "Sounds");
    std::ofstream(dir_ / "Sounds" / "clips.json")
        << R"({"clips": [{"name": "only_here", "length": 1}]})";
    const char* previous = std::getenv("QX_ASSETS_DIR");
    // Copied, because setenv may invalidate the text that getenv returned. Afterwards `previous`
    // only tells whether the variable was set.
    const std::string kept = previous != nullptr ? previous : "";
    setenv("QX_ASSETS_DIR", dir_.c_str(), 1);
    // The answers are stored and checked after the variable is restored, so the changed folder is
    // in effect for these two lookups only.
    const bool here = engine::AudioClips::Global().Get("only_here") != nullptr;
    const bool shipped_here = engine::AudioClips::Global().Get("click") != nullptr;
    if (previous != nullptr) {
        setenv("QX_ASSETS_DIR", kept.c_str(), 1);
    } else {
        unsetenv("QX_ASSETS_DIR");
    }
    EXPECT_TRUE(here);
    EXPECT_FALSE(shipped_here);
    EXPECT_NE(engine::AudioClips::Global().Get("click"), nullptr);
    EXPECT_EQ(engine::AudioClips::Global().Get("only_here"), nullptr);
}

TEST_F(AudioClipsTest, AMalformedOrMissingCatalogueIsEmpty) {
    engine::log::Capture log;
    engine::AudioClips broken(Write("{\"clips\": [ {\"name\": "));
    EXPECT_EQ(broken.size(), 0u);
    engine::AudioClips missing("/nonexistent/clips.json");
    EXPECT_EQ(missing.Get("click"), nullptr);
    // One error for the text that breaks off and one for the file that is not there.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
}

}  // namespace
}  // namespace engine_test
