/*
 * Loads the sound catalogue on demand and hands out shared clips by name. Every query first goes
 * through EnsureLoaded, which reads the JSON at most once per catalogue object and keeps the
 * entries that pass its checks. Global replaces the whole object when the package path changes.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/app_paths.h"
#include "engine/log.h"

namespace engine {

AudioClips& AudioClips::Global() {
    static std::unique_ptr<AudioClips> clips;
    // Worked out at each call so that a changed package folder is noticed. The replacement
    // destroys the old catalogue, so look it up again instead of keeping the reference; clips
    // already handed out live on through their shared pointers.
    std::filesystem::path file = app_paths::PackagePath() / "Sounds" / "clips.json";
    if (clips == nullptr || clips->file_ != file) {
        clips = std::make_unique<AudioClips>(std::move(file));
    }
    return *clips;
}

std::shared_ptr<const AudioClip> AudioClips::Get(std::string_view name) {
    EnsureLoaded();
    auto it = clips_.find(name);
    return it != clips_.end() ? it->second : nullptr;
}

size_t AudioClips::size() {
    EnsureLoaded();
    return clips_.size();
}

std::vector<std::string> AudioClips::Names() {
    EnsureLoaded();
    std::vector<std::string> names;
    names.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) {
        names.push_back(name);
    }
    return names;
}

void AudioClips::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    // Set before reading, so a failed load counts as well: the error is logged once and later
    // lookups find an empty map.
    loaded_ = true;
    std::ifstream in(file_);
    if (!in) {
        log::Error("audio clip catalogue missing: " + file_.string());
        return;
    }
    // With exceptions turned off, a syntax error yields a discarded value, tested below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("clips") ||
        !doc["clips"].is_array()) {
        log::Error("audio clip catalogue is not {\"clips\": [...]}: " + file_.string());
        return;
    }
    size_t index = 0;
    for (const auto& entry : doc["clips"]) {
        // The index advances for skipped entries too, so the message gives the zero-based place in
        // the file: the third entry is clips[2].
        const std::string where = file_.string() + ": clips[" + std::to_string(index++) + "]";
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty() || !entry.contains("length") ||
            !entry["length"].is_number()) {
            log::Error(where + " needs a non-empty \"name\" and a numeric \"length\"");
            continue;
        }
        auto length = entry["length"].get<double>();
        // Sources stop or wrap when their time reaches this length, so it has to be above zero.
        if (!std::isfinite(length) || length <= 0) {
            log::Error(where + ": \"length\" must be a positive number of seconds");
            continue;
        }
        auto name = entry["name"].get<std::string>();
        if (clips_.contains(name)) {
            log::Error(where + ": clip \"" + name + "\" is listed twice; the first is kept");
            continue;
        }
        std::filesystem::path sample_file;
        if (auto f = entry.find("file"); f != entry.end()) {
            const std::string relative = f->is_string() ? f->get<std::string>() : std::string();
            // The ".." test looks at the whole text, so it refuses "../click.wav" and also a name
            // such as "a..b.wav".
            if (relative.empty() || std::filesystem::path(relative).is_absolute() ||
                relative.find("..") != std::string::npos) {
                log::Error(where + ": \"file\" must name a file beside the catalogue");
                continue;
            }
            sample_file = file_.parent_path() / relative;
        }
        // Without a "file" key the path stays empty, and AudioClipFile derives one from the clip's
        // name.
        clips_.emplace(name, std::make_shared<const AudioClip>(AudioClip{
                                 name, static_cast<float>(length), std::move(sample_file)}));
    }
}

}  // namespace engine
