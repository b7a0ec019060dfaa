#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct AudioClip;

// What a scene's sources do, as an output hears it. `source` is a number the mixer gives each
// source when it is enabled (never reused in a process); `level` is what the sound is heard at
// (the source's volume x one-shot scale x the master volume; 0 when muted).
struct AudioCue {
    enum class Kind { Play, OneShot, Stop };
    Kind kind;
    uint32_t source = 0;
    const AudioClip* clip = nullptr;  // Play and OneShot; valid only during the call
    bool loop = false;
    float level = 0;
    double from = 0;                   // Play: the main clip's position in seconds
    std::vector<std::string> stopped;  // Stop: what was sounding (main clip first)
};

// Where sound goes besides the mixer's record: an audio device, a trace. Outputs are attached
// for the whole process and hear every scene's sources, in the order things happen, on the main
// thread. An output must be detached before it is destroyed.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // A source started, stopped or played a one-shot.
    virtual void Cue(const AudioCue& cue) = 0;
    // A source's main clip is now heard at `level` (a fade, mute or master change); sent once
    // a frame for each source whose level changed.
    virtual void Level(uint32_t source, float level) = 0;

    // Adds `output` (not owned; attaching twice adds it once) and removes it again.
    static void Attach(AudioOutput* output);
    static void Detach(AudioOutput* output);
    // The attached outputs, in attach order.
    static const std::vector<AudioOutput*>& Attached();
};

// The file of a clip's samples: the clip's own file, else "<name>.wav" beside the package's
// clip catalogue (Sounds/ in the assets folder).
std::filesystem::path AudioClipFile(const AudioClip& clip);

}  // namespace engine
