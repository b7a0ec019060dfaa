/*
 * Keeps the process-wide list of attached outputs and finds the sample file of a clip.
 */
#include "engine/audio/audio_output.h"

#include <algorithm>

#include "engine/app_paths.h"
#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

std::vector<AudioOutput*>& Outputs() {
    static std::vector<AudioOutput*> outputs;
    return outputs;
}

}  // namespace

void AudioOutput::Attach(AudioOutput* output) {
    // A repeated entry would make the output hear each cue twice.
    if (output != nullptr && std::ranges::find(Outputs(), output) == Outputs().end()) {
        Outputs().push_back(output);
    }
}

void AudioOutput::Detach(AudioOutput* output) {
    std::erase(Outputs(), output);
}

// This is the live list, so a caller that runs output code while iterating should copy it first,
// as the mixer does.
const std::vector<AudioOutput*>& AudioOutput::Attached() {
    return Outputs();
}

std::filesystem::path AudioClipFile(const AudioClip& clip) {
    if (!clip.file.empty()) {
        return clip.file;
    }
    return app_paths::PackagePath() / "Sounds" / (clip.name + ".wav");
}

}  // namespace engine
