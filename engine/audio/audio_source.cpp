/*
 * Tracks a main clip and any number of overlapping one-shots purely as playback time. OnEnable
 * joins the scene's mixer and OnDisable leaves it; in between, Play, PlayOneShot and Stop change
 * the state and report it through Note, and the mixer calls Advance to move time on.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace engine {

void AudioSource::SetVolume(float volume) {
    // NaN would pass through clamp unchanged, so non-finite values become 0 first.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::SetPitch(float pitch) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(pitch > 0) || !std::isfinite(pitch)) {
        log::Warning("audio source pitch must be positive; kept " + std::to_string(pitch_));
        return;
    }
    pitch_ = pitch;
}

void AudioSource::SetTime(double seconds) {
    double length = clip_ ? clip_->length : 0.0;
    time_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
}

void AudioSource::Play() {
    if (!clip_) {
        return;
    }
    if (!mixer_) {
        log::Warning("audio source on \"" + object().name() + "\" is not active; nothing plays");
        return;
    }
    // Any earlier position is kept: after SetTime(3) a 5-second clip starts at 3, but from 5 it
    // starts over.
    if (time_ >= clip_->length) {
        time_ = 0;
    }
    playing_ = true;
    mixer_->Note(*this, AudioEvent::Kind::Play, clip_.get(), loop, volume_);
    // The Play cue already carried this level; storing it keeps the mixer from sending it again
    // after the frame.
    output_level_ = mixer_->Level(*this, volume_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume_scale) {
    if (!clip) {
        return;
    }
    if (!mixer_) {
        log::Warning("audio source on \"" + object().name() + "\" is not active; nothing plays");
        return;
    }
    float scale = std::isfinite(volume_scale) ? std::max(volume_scale, 0.0f) : 0.0f;
    mixer_->Note(*this, AudioEvent::Kind::OneShot, clip.get(), false, volume_ * scale);
    // Read before the clip pointer is moved away on the next line.
    double length = clip->length;
    one_shots_.push_back({std::move(clip), length});
}

void AudioSource::Stop() {
    std::vector<std::string> stopped;
    if (playing_ && clip_) {
        stopped.push_back(clip_->name);
    }
    for (const OneShot& shot : one_shots_) {
        stopped.push_back(shot.clip->name);
    }
    // Taken before the state is cleared; stopping a silent source leaves no event.
    const bool was_sounding = playing_ || !one_shots_.empty();
    playing_ = false;
    time_ = 0;
    one_shots_.clear();
    if (was_sounding && mixer_) {
        mixer_->Note(*this, AudioEvent::Kind::Stop, nullptr, false, 0, std::move(stopped));
    }
}

void AudioSource::OnEnable() {
    static uint32_t next_output_id = 0;
    // A fresh number at each enable, counting from 1, so outputs do not confuse a re-enabled
    // source with its earlier run.
    output_id_ = ++next_output_id;
    mixer_ = AudioMixer::Of(scene());
    if (mixer_) {
        mixer_->sources_.push_back(this);
        output_level_ = mixer_->Level(*this, volume_);
    }
}

void AudioSource::OnDisable() {
    // Must come before the mixer is released, or the stop would go unreported.
    Stop();
    if (mixer_) {
        std::erase(mixer_->sources_, this);
        mixer_.reset();
    }
}

void AudioSource::Advance(double seconds) {
    // Pitch scales clip time: a 0.5-second frame at pitch 2 moves 1 second through the clip.
    double step = seconds * pitch_;
    if (playing_ && clip_) {
        time_ += step;
        if (time_ >= clip_->length - kTimeEpsilon) {
            if (loop && clip_->length > 0) {
                // With length 2, time 1.9 and step 0.3, the sum 2.2 wraps to 0.2. Adding the
                // epsilon first makes a time just short of the end wrap to the start; taking it
                // off again can go slightly below zero, which the next line corrects.
                time_ = std::fmod(time_ + kTimeEpsilon, clip_->length) - kTimeEpsilon;
                time_ = std::max(time_, 0.0);
            } else {
                playing_ = false;
                time_ = 0;
            }
        }
    }
    for (auto& shot : one_shots_) {
        shot.left -= step;
    }
    std::erase_if(one_shots_, [](const OneShot& s) { return s.left <= kTimeEpsilon; });
}

}  // namespace engine
