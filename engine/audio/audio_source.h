#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace engine {

struct AudioClip;
class AudioMixer;

// One channel of sound on a scene object: a main clip that plays once or loops, plus any
// number of overlapping one-shots. Playback advances on unscaled frame time (times pitch);
// headless nothing is heard and the scene's AudioMixer records what plays. Disabling the
// component stops it. Main thread only.
class AudioSource : public Component {
  public:
    // The main clip; changing it does not start it. nullptr: none.
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    bool loop = false;
    bool mute = false;
    // 0..1; other values are clamped.
    void SetVolume(float volume);
    float volume() const { return volume_; }
    // Playback speed; values <= 0 are refused.
    void SetPitch(float pitch);
    float pitch() const { return pitch_; }

    // The main clip's position in seconds; setting it (clamped to the clip) moves playback.
    double time() const { return time_; }
    void SetTime(double seconds);

    // Plays the main clip from time(). Without a clip, or while the component is not active
    // and enabled, nothing plays (the mixer logs a warning for the latter).
    void Play();
    // Plays `clip` once over whatever sounds, at volume() x `volume_scale`; nullptr: nothing.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume_scale = 1);
    // Stops the main clip (rewinding it) and every one-shot.
    void Stop();
    // True while the main clip plays (one-shots do not count).
    bool IsPlaying() const { return playing_; }
    // The one-shots still sounding.
    size_t OneShotCount() const { return one_shots_.size(); }

  private:
    friend class AudioMixer;
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        double left;
    };

    void OnEnable() override;
    void OnDisable() override;
    // Moves playback on by `seconds` of unscaled time (the mixer calls this each frame).
    void Advance(double seconds);

    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<AudioMixer> mixer_;
    std::vector<OneShot> one_shots_;
    float volume_ = 1;
    float pitch_ = 1;
    double time_ = 0;
    bool playing_ = false;
    uint32_t output_id_ = 0;  // what the audio outputs know this source as
    float output_level_ = 0;  // the level they last heard of
};

}  // namespace engine
