/*
 * Records what a scene's sources do and passes it on to the attached outputs. Enabled sources add
 * themselves to the list and report through Note; the hook then advances them after each frame and
 * sends out changed levels. Mute and master volume are applied in Level alone, so record, cues and
 * level updates agree.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/scene.h"
#include "engine/scene_service.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::Of(Scene& scene) {
    return SceneServiceOf<AudioMixer>(scene);
}

// The hook holds a shared pointer, so the mixer lives at least as long as the hook. Unscaled time
// keeps sounds running at their own pace when game time is slowed.
void AudioMixer::InstallHooks(const std::shared_ptr<AudioMixer>& self) {
    scene_.AddHook(FramePhase::AfterFrame,
                   [self] { self->Advance(self->scene_.clock().unscaled_delta_time); });
}

void AudioMixer::SetMasterVolume(float volume) {
    master_volume_ = std::clamp(volume, 0.0f, 1.0f);
}

std::vector<std::string> AudioMixer::Sounding() const {
    std::vector<std::string> names;
    for (const AudioSource* s : sources_) {
        if (s->playing_ && s->clip_) {
            names.push_back(s->clip_->name);
        }
    }
    // A second pass, so that all main clips come before the first one-shot.
    for (const AudioSource* s : sources_) {
        for (const auto& shot : s->one_shots_) {
            names.push_back(shot.clip->name);
        }
    }
    return names;
}

float AudioMixer::Level(const AudioSource& source, float volume) const {
    return source.mute ? 0.0f : volume * master_volume_;
}

void AudioMixer::Note(const AudioSource& source, AudioEvent::Kind kind, const AudioClip* clip,
                      bool loop, float volume, std::vector<std::string> stopped) {
    const float level = Level(source, volume);
    const std::string name = clip != nullptr ? clip->name : std::string();
    if (!AudioOutput::Attached().empty()) {
        // The cast needs AudioEvent::Kind and AudioCue::Kind to list the same values in the same
        // order; change them together.
        AudioCue cue{static_cast<AudioCue::Kind>(kind),
                     source.output_id_,
                     clip,
                     loop,
                     level,
                     kind == AudioEvent::Kind::Play ? source.time_ : 0.0,
                     stopped};
        // Iterates over a copy, so an output may attach or detach outputs during its call without
        // breaking the loop.
        for (AudioOutput* output : std::vector<AudioOutput*>(AudioOutput::Attached())) {
            output->Cue(cue);
        }
    }
    record_.push_back({kind, source.object().name(), name, loop, std::move(stopped), level,
                       scene_.clock().frame_count});
}

void AudioMixer::Advance(double seconds) {
    std::vector<AudioSource*> sources = sources_;  // nothing here disables a source, but be safe
    for (AudioSource* s : sources) {
        s->Advance(seconds);
        const float level = Level(*s, s->volume_);
        // Compared with the level last stored, so an unchanged source sends nothing.
        if (level != s->output_level_) {
            s->output_level_ = level;
            for (AudioOutput* output : std::vector<AudioOutput*>(AudioOutput::Attached())) {
                output->Level(s->output_id_, level);
            }
        }
    }
}

}  // namespace engine
