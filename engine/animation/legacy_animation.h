#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/component.h"

namespace engine {

// A list of clips played one at a time by name, on scaled frame time: the older clip
// component that some effects use beside the animator. A clip that does not loop stops at its
// end; a looping clip runs until stopped. Main thread only.
class LegacyAnimation : public Component {
  public:
    std::vector<AnimationClip> clips;
    std::string default_clip;  // played on start when `play_automatically`
    bool play_automatically = true;

    // The clip named `name`, or nullptr.
    const AnimationClip* FindClip(std::string_view name) const;
    // Stops every clip and plays `name` (the default clip when empty) from its start, looping
    // when `loop` says so or the clip loops. Returns false and changes nothing when there is
    // no such clip.
    bool Play(std::string_view name = {}, bool loop = false);
    // As Play, reached over `fade_seconds` (headless: the clip is current at once).
    bool CrossFade(std::string_view name, float fade_seconds, bool loop = false);
    void Stop();
    // Playback speed of the current clip; negative values count as 0.
    void SetSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
    float speed() const { return speed_; }

    bool IsPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
    // The clip played last ("" before any) and its seconds played.
    const std::string& current_clip() const { return current_; }
    float time() const { return elapsed_; }

  private:
    void Start() override;
    void Update() override;

    std::string current_;
    float elapsed_ = 0;
    float speed_ = 1;
    bool looping_ = false;
    bool playing_ = false;
};

}  // namespace engine
