#pragma once

#include "app/driver/run_recorder.h"
#include "engine/audio/audio_output.h"

namespace app {

// Writes a trace line for each sound that starts and each that is stopped (see
// TraceWriter::Sound), stamped by the recorder's clock. Attached as an engine audio output
// while it lives; the recorder and its trace must outlive it. Main thread only.
class SoundTrace final : public engine::AudioOutput {
  public:
    explicit SoundTrace(const RunRecorder& recorder);
    ~SoundTrace() override;
    SoundTrace(const SoundTrace&) = delete;
    SoundTrace& operator=(const SoundTrace&) = delete;

    void Cue(const engine::AudioCue& cue) override;
    void Level(uint32_t, float) override {}

  private:
    const RunRecorder& recorder_;
};

}  // namespace app
