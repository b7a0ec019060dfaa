/*
 * Turns audio cues into trace lines: a stop cue gives one line per stopped name, another cue one
 * line for its clip.
 */
#include "app/driver/sound_trace.h"

#include "engine/audio/audio_clip.h"

namespace app {

SoundTrace::SoundTrace(const RunRecorder& recorder) : recorder_(recorder) {
    engine::AudioOutput::Attach(this);
}

SoundTrace::~SoundTrace() {
    engine::AudioOutput::Detach(this);
}

void SoundTrace::Cue(const engine::AudioCue& cue) {
    // Asked for at each cue; while the recorder has no trace, the cue is dropped.
    TraceWriter* trace = recorder_.trace();
    if (trace == nullptr) {
        return;
    }
    if (cue.kind == engine::AudioCue::Kind::Stop) {
        for (const std::string& name : cue.stopped) {
            trace->Sound(recorder_.frame(), recorder_.time(), name, false, true);
        }
    } else if (cue.clip != nullptr) {
        trace->Sound(recorder_.frame(), recorder_.time(), cue.clip->name, cue.loop, false);
    }
}

}  // namespace app
