/*
 * Turns the cues of audio sources into SDL_mixer calls. A cue finds its clip's chunk in a cache
 * keyed by file, then either restarts the source's own reserved channel or takes a pooled one. Two
 * maps tie sources to channels, so that a later stop or level change reaches the sound it is meant
 * for. Open starts SDL audio, then the mixer and its channels, and attaches the device last; the
 * destructor detaches first and shuts down in the opposite order.
 */
#include "display/sound_device.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/audio_clip.h"
#include "engine/log.h"

namespace display {
namespace {

// Channels 0..kMainChannels-1 are kept for the sources' main clips; the rest are the pool.
constexpr int kMainChannels = 8;
constexpr int kChannels = 32;

// Each clip peaks just below full scale; the mix keeps 6 dB of headroom so that the overlapping
// one-shots of a fight do not clip.
constexpr float kHeadroom = 0.5f;

// Levels outside 0..1 are clamped first. With MIX_MAX_VOLUME at 128, level 1 gives 64 and level
// 0.25 gives 16.
int MixVolume(float level) {
    return static_cast<int>(
        std::lround(std::clamp(level, 0.0f, 1.0f) * kHeadroom * MIX_MAX_VOLUME));
}

}  // namespace

void SoundDevice::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

std::unique_ptr<SoundDevice> SoundDevice::Open(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        *why = std::string("no audio device: ") + Mix_GetError();
        // No device exists yet whose destructor would do this, so the subsystem started above is
        // released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kMainChannels);  // one-shots (channel -1) never take a main channel
    std::unique_ptr<SoundDevice> device(new SoundDevice());
    engine::AudioOutput::Attach(device.get());
    return device;
}

SoundDevice::~SoundDevice() {
    engine::AudioOutput::Detach(this);
    Mix_HaltChannel(-1);
    // Members are destroyed only after this body, when the mixer is already closed, so the chunks
    // are freed by hand before Mix_CloseAudio.
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundDevice::ChunkOf(const engine::AudioClip& clip) {
    const std::filesystem::path file = engine::AudioClipFile(clip);
    auto it = chunks_.find(file);
    if (it == chunks_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (chunk == nullptr) {
            engine::log::Error("sound \"" + clip.name + "\": cannot read " + file.string() + ": " +
                               Mix_GetError() + "; it stays silent");
        }
        // A null chunk is stored too, so an unreadable file is tried and logged once, not at each
        // cue.
        it = chunks_.emplace(file, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk)).first;
    }
    return it->second.get();
}

int SoundDevice::MainChannelOf(uint32_t source) {
    auto it = main_channels_.find(source);
    if (it != main_channels_.end()) {
        return it->second;
    }
    // Sources come and go with their objects: a channel left by a gone source is taken again.
    int channel = next_main_;
    // Channels are dealt in turn: the first eight sources get 0 to 7 and the ninth gets 0 again.
    next_main_ = (next_main_ + 1) % kMainChannels;
    // Without this, a Stop or Level from the channel's former source would act on the new one's
    // sound.
    std::erase_if(main_channels_, [channel](const auto& entry) { return entry.second == channel; });
    main_channels_.emplace(source, channel);
    return channel;
}

void SoundDevice::StopSource(uint32_t source) {
    if (auto it = main_channels_.find(source); it != main_channels_.end()) {
        Mix_HaltChannel(it->second);
    }
    // Entries stay after their sound has ended and are overwritten when the channel is reused, so
    // each names the last source that played there.
    for (auto it = one_shot_owner_.begin(); it != one_shot_owner_.end();) {
        if (it->second == source) {
            Mix_HaltChannel(it->first);
            it = one_shot_owner_.erase(it);
        } else {
            ++it;
        }
    }
}

void SoundDevice::Cue(const engine::AudioCue& cue) {
    using Kind = engine::AudioCue::Kind;
    if (cue.kind == Kind::Stop) {
        StopSource(cue.source);
        return;
    }
    if (cue.clip == nullptr) {
        return;
    }
    Mix_Chunk* chunk = ChunkOf(*cue.clip);
    if (chunk == nullptr) {
        return;
    }
    if (cue.kind == Kind::Play) {
        const int channel = MainChannelOf(cue.source);
        Mix_HaltChannel(channel);
        Mix_Volume(channel, MixVolume(cue.level));
        Mix_PlayChannel(channel, chunk, cue.loop ? -1 : 0);
        return;
    }
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        return;  // every pooled channel sounds: this one-shot is dropped
    }
    // The channel is known only once the mixer has picked it, and it would otherwise keep the
    // volume of its previous one-shot.
    Mix_Volume(channel, MixVolume(cue.level));
    one_shot_owner_[channel] = cue.source;
}

// Reaches the main clip only; one-shots keep the level they started with.
void SoundDevice::Level(uint32_t source, float level) {
    if (auto it = main_channels_.find(source); it != main_channels_.end()) {
        Mix_Volume(it->second, MixVolume(level));
    }
}

int SoundDevice::SoundingChannels() const {
    return Mix_Playing(-1);
}

}  // namespace display
