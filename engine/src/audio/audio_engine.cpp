/*
 * Holds the one audio backend of the program, with the clock and the effect id counter that
 * backends share. A RecordingAudio fills in whenever no backend has been installed.
 */
#include "engine/audio/audio_engine.h"

#include <cmath>

#include "engine/audio/recording_audio.h"

namespace engine {
namespace {
struct State {
    std::unique_ptr<AudioEngine> backend;
    std::function<double()> clock;
    unsigned lastId = 0;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

AudioEngine& Audio::instance() {
    State& s = state();
    if (!s.backend) s.backend = std::make_unique<RecordingAudio>();
    return *s.backend;
}

// Passing null goes back to a new recorder. References from instance() end with the old backend.
void Audio::install(std::unique_ptr<AudioEngine> backend) {
    State& s = state();
    s.backend.reset();  // the old backend lets go of its device first
    s.backend = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
}

// Null when the current backend is of another kind.
RecordingAudio* Audio::recorder() { return dynamic_cast<RecordingAudio*>(&instance()); }

void Audio::setClock(std::function<double()> clock) { state().clock = std::move(clock); }

double Audio::now() {
    const auto& clock = state().clock;
    return clock ? clock() : 0.0;
}

unsigned Audio::nextEffectId() {
    unsigned& last = state().lastId;
    // Skips 0 when the counter wraps, so 0 is never handed out as an effect id.
    if (++last == 0) ++last;
    return last;
}

float clampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;  // negative and NaN
    return volume > 1.0f ? 1.0f : volume;
}

}  // namespace engine
