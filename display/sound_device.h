#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_output.h"

struct Mix_Chunk;

namespace display {

// The speakers: plays what the scene's audio sources do through SDL2_mixer (SDL's audio
// driver; SDL_AUDIODRIVER=disk writes the mix to a file). Each source's main clip has a mixer
// channel of its own, looping or once, at the source's level as it changes (the music fades);
// one-shots take any free channel of a shared pool and overlap. Clips are read from their WAV
// files on first use. A clip whose file is missing or unreadable logs one line and stays
// silent. Attached as an engine audio output while it lives. One at a time; main thread only.
class SoundDevice final : public engine::AudioOutput {
  public:
    // Opens the audio device and attaches. Nothing, with the reason in `why`, when SDL's audio
    // or the mixer cannot be opened (no device): the game then goes on silent.
    static std::unique_ptr<SoundDevice> Open(std::string* why);
    ~SoundDevice() override;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    void Cue(const engine::AudioCue& cue) override;
    void Level(uint32_t source, float level) override;

    // How many mixer channels sound now (main clips and one-shots), for tests.
    int SoundingChannels() const;

  private:
    SoundDevice() = default;
    Mix_Chunk* ChunkOf(const engine::AudioClip& clip);
    int MainChannelOf(uint32_t source);
    void StopSource(uint32_t source);

    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    std::map<std::filesystem::path, std::unique_ptr<Mix_Chunk, ChunkFree>>
        chunks_;                              // null: unreadable
    std::map<uint32_t, int> main_channels_;   // source -> its channel
    std::map<int, uint32_t> one_shot_owner_;  // pooled channel -> the source that played on it
    int next_main_ = 0;
};

}  // namespace display
