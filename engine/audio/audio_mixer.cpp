#include "engine/audio/audio_mixer.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene.h"
#include "engine/scene_service.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::Of(Scene& scene) {
    return SceneServiceOf<AudioMixer>(scene);
}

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
    for (const AudioSource* s : sources_) {
        for (const auto& shot : s->one_shots_) {
            names.push_back(shot.clip->name);
        }
    }
    return names;
}

void AudioMixer::Note(const AudioSource& source, AudioEvent::Kind kind, const std::string& clip,
                      bool loop, float volume) {
    float level = source.mute ? 0.0f : volume * master_volume_;
    record_.push_back(
        {kind, source.object().name(), clip, loop, level, scene_.clock().frame_count});
}

void AudioMixer::Advance(double seconds) {
    std::vector<AudioSource*> sources = sources_;  // nothing here disables a source, but be safe
    for (AudioSource* s : sources) {
        s->Advance(seconds);
    }
}

}  // namespace engine
