#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/framework/singleton_mono_mgr.h"
#include "core/sound/ui_sound_effect_type.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {
struct AudioClip;
class AssetBundle;
class AudioSource;
}  // namespace engine

namespace core {

// The game's sound: an effect channel ("SoundEffectSource") and a music channel
// ("BgMusicSource") on child objects it makes when it wakes, and the effect clips by name.
// Effects play only while the music switch is on. A scene-shape manager; the class-wide
// operations reach the registered instance and do nothing without one. Main thread only.
class QxSoundMgr : public SingletonMonoMgr<QxSoundMgr> {
  public:
    // The effect clips, looked up by name; filled from the package's clip catalogue on wake.
    std::vector<std::shared_ptr<const engine::AudioClip>> AudioClipsList;

    // Where the saved music switch and the music volume are read (the data layer sets them;
    // without a source the switch is on and the volume 1). Read at each call.
    static void SetMusicSwitchSource(std::function<bool()> is_play_music);
    static void SetMusicVolumeSource(std::function<float()> music_volume);

    // Plays the clip of `effType` (see SoundEffectClipName), looping or once.
    static void PlaySE(UISoundEffectType effType, bool isLoop);
    // Plays the clip `name`, looping or once; see _PlaySE.
    static void PlaySE(const std::string& name, bool loop = false);
    // Stops the effect channel: looping and one-shot effects alike.
    static void StopSoundEffect();
    // The clip name of `effType`, or "" (with an error line) for a value outside 0..51.
    static std::string GetSoundEffectName(UISoundEffectType effType);
    // Returns true and does nothing.
    static bool PlayBgMusic(BgMusicType type, bool loop);
    // Switches the music to the clip `name` (see _PlayBgMusic); returns false.
    static bool PlayBgMusic(const std::string& name, bool loop);

    // The bundle path: plays the sound bundle of `path` (see _PlaySEByAB), whatever the music
    // switch says.
    static void PlaySeByAb(const std::string& path, bool loop = false);
    // PlaySeByAb of "Sounds/SoundEffect/<name>".
    static void PlaySeByAbName(const std::string& name);
    // PlaySeByAb of "Sounds/SoundEffect/UI/<clip name of type>".
    static void PlayUiSeByAb(UISoundEffectType type, bool loop = false);

    // The interface-sound channel of the bundle path; none unless set.
    engine::Handle<engine::AudioSource> m_uiAudioSource;

    // Nothing while the switch is off or `name` is empty or unknown; a one-shot over whatever
    // sounds; a looping effect replaces the one looping before.
    void _PlaySE(const std::string& name, bool loop);
    // Fades the music channel out and the clip `name` in (at once with a music volume of 0).
    // Returns false, also for an empty or unknown name (then nothing happens).
    bool _PlayBgMusic(const std::string& name, bool loop);
    // The first clip of AudioClipsList named `audioName`, or nullptr.
    std::shared_ptr<const engine::AudioClip> GetAudioClip(const std::string& audioName) const;
    // The main sound of the bundle of data file "/AssetBundles/<path>.assetbundle", cached by
    // path once it loads; nullptr when it does not load (not cached then) or holds no sound.
    std::shared_ptr<const engine::AudioClip> GetAbAudioClip(const std::string& path);
    // Plays the sound of GetAbAudioClip(path) once or looping, on the interface channel when
    // the path holds "/UI/" or "/Dialog/", else on the effect channel; nothing for an empty
    // path, a missing sound or a missing channel.
    void _PlaySEByAB(const std::string& path, bool loop);
    // Plays once on the effect channel the sound the resource manager finds for the two names.
    void PlaySE(const std::string& abName, const std::string& audioName);
    // Forgets every cached sound bundle.
    void ClearSeAbDict() { m_seAbDict.clear(); }
    void StopFadeInOut();
    void _StopSoundEffect();
    void SetAudioPitch(float val);
    // The channels; nullptr before wake or once their objects are gone.
    engine::AudioSource* SoundEffSource() const { return m_soundEffSrc.Get(); }
    engine::AudioSource* BgMusicSource() const { return m_bgMusicSrc.Get(); }

  private:
    void OnAwake() override;
    engine::Routine FadeInOutBgMsc();
    engine::Routine CheckSoundStop();
    static void PlayOn(engine::AudioSource* channel, std::shared_ptr<const engine::AudioClip> clip,
                       bool loop);

    static inline std::function<bool()> s_isPlayMusic;
    static inline std::function<float()> s_musicVolume;

    engine::Handle<engine::AudioSource> m_soundEffSrc;
    engine::Handle<engine::AudioSource> m_bgMusicSrc;
    std::shared_ptr<const engine::AudioClip> m_currBgMscClip;
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> m_seAbDict;
    engine::RoutineId m_fadeRoutine = 0;
    engine::RoutineId m_stallRoutine = 0;
};

}  // namespace core
