#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound as the engine knows it: its name, length in seconds and the file of its samples
// (headless nothing is decoded; an audio output reads the file). Immutable; shared between the
// sources that play it.
struct AudioClip {
    std::string name;
    float length = 0;
    std::filesystem::path file;  // empty: see AudioClipFile (engine/audio/audio_output.h)
};

// The clip catalogue of the package: the JSON file "Sounds/clips.json" under the assets
// folder, {"clips": [{"name": "click", "length": 0.2, "file": "click.wav"}, ...]} ("file"
// optional, relative to the catalogue's folder), read once on first use. Main thread only.
class AudioClips {
  public:
    // The catalogue of the current package (app_paths::PackagePath()/Sounds/clips.json): when
    // the package folder changes, the catalogue is read anew from there (clips already handed
    // out stay valid).
    static AudioClips& Global();

    // Reads `file` at the first lookup. A missing or malformed file gives an empty catalogue
    // and an error in the engine log; bad entries are skipped with an error naming them.
    explicit AudioClips(std::filesystem::path file) : file_(std::move(file)) {}
    AudioClips(const AudioClips&) = delete;
    AudioClips& operator=(const AudioClips&) = delete;

    // The clip named `name`, shared with every other holder; nullptr for an unknown name.
    std::shared_ptr<const AudioClip> Get(std::string_view name);
    // How many clips the catalogue holds.
    size_t size();
    // The names of every clip, in name order.
    std::vector<std::string> Names();

  private:
    void EnsureLoaded();

    std::filesystem::path file_;
    bool loaded_ = false;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace engine
