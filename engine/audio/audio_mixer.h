#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip;
class AudioSource;
class Scene;

// What a source did, as the headless mixer records it.
struct AudioEvent {
    enum class Kind { Play, OneShot, Stop };
    Kind kind;
    std::string source;  // the source's object name
    std::string clip;    // "" for Stop
    bool loop = false;
    std::vector<std::string> stopped;  // Stop: what was sounding (main clip first)
    float volume = 0;  // the level it sounds at (source x one-shot scale x master; 0 muted)
    int64_t frame = 0;
};

// The audio of one scene: the enabled sources, which it advances after each frame on unscaled
// time, a master volume, and the record of every play and stop (headless this record is the
// output). Each play and stop, and after each frame each change of a source's level, also goes
// to the attached audio outputs (engine/audio/audio_output.h). One per scene, made on first
// use; lives until the scene is torn down. Main thread.
class AudioMixer {
  public:
    // The scene's mixer; nullptr only while the scene is being torn down.
    static std::shared_ptr<AudioMixer> Of(Scene& scene);

    explicit AudioMixer(Scene& scene) : scene_(scene) {}
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    void InstallHooks(const std::shared_ptr<AudioMixer>& self);

    // 0..1 (clamped); scales every source.
    void SetMasterVolume(float volume);
    float master_volume() const { return master_volume_; }

    // Every play and stop since the mixer was made (or last cleared), in order.
    const std::vector<AudioEvent>& record() const { return record_; }
    void ClearRecord() { record_.clear(); }
    // The names of the clips sounding now (main clips, then one-shots, by source), for tests
    // and the debug windows.
    std::vector<std::string> Sounding() const;

  private:
    friend class AudioSource;
    void Note(const AudioSource& source, AudioEvent::Kind kind, const AudioClip* clip, bool loop,
              float volume, std::vector<std::string> stopped = {});
    void Advance(double seconds);
    // What `source` is heard at, mute and master applied.
    float Level(const AudioSource& source, float volume) const;

    Scene& scene_;
    std::vector<AudioSource*> sources_;  // enabled sources, in enable order
    std::vector<AudioEvent> record_;
    float master_volume_ = 1;
};

}  // namespace engine
