/*
 * An audio backend that plays nothing: each operation updates a small model of the playback state
 * and appends a Call to a log that can be queried. Calls are logged even when they change nothing,
 * such as stopping an unknown effect.
 */
#include "engine/audio/recording_audio.h"

namespace engine {

// Takes the time from the clock set on Audio, which reads 0 when none is set.
void RecordingAudio::record(const char* op, const std::string& file, unsigned id, float volume, bool loop) {
    calls_.push_back(Call{Audio::now(), op, file, id, volume, loop});
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop) {
    unsigned id = Audio::nextEffectId();
    // The id stays in the set until it is stopped; no effect ends by itself here.
    playing_.insert(id);
    record("playEffect", file, id, effectsVolume_, loop);
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    playing_.erase(id);
    record("stopEffect", "", id, effectsVolume_);
}

void RecordingAudio::stopAllEffects() {
    playing_.clear();
    record("stopAllEffects", "", 0, effectsVolume_);
}

void RecordingAudio::pauseAllEffects() {
    effectsPaused_ = true;
    record("pauseAllEffects", "", 0, effectsVolume_);
}

void RecordingAudio::resumeAllEffects() {
    effectsPaused_ = false;
    record("resumeAllEffects", "", 0, effectsVolume_);
}

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record("setEffectsVolume", "", 0, effectsVolume_);
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    // The file name survives stopBackgroundMusic(), so it tells the last music, not necessarily
    // one in progress.
    musicFile_ = file;
    musicStarted_ = true;
    musicPaused_ = false;
    musicLoop_ = loop;
    record("playBackgroundMusic", file, 0, musicVolume_, loop);
}

void RecordingAudio::stopBackgroundMusic() {
    musicStarted_ = false;
    musicPaused_ = false;
    record("stopBackgroundMusic", "", 0, musicVolume_);
}

void RecordingAudio::pauseBackgroundMusic() {
    // Music that was not started cannot become paused, though the request is still recorded.
    if (musicStarted_) musicPaused_ = true;
    record("pauseBackgroundMusic", "", 0, musicVolume_);
}

void RecordingAudio::resumeBackgroundMusic() {
    musicPaused_ = false;
    record("resumeBackgroundMusic", "", 0, musicVolume_);
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    // The limited volume is stored and recorded, so 1.5 appears in the log as 1.
    musicVolume_ = clampVolume(volume);
    record("setBackgroundMusicVolume", "", 0, musicVolume_);
}

// Returns copies in call order; an empty file name matches calls for any file.
std::vector<RecordingAudio::Call> RecordingAudio::callsOf(const std::string& op,
                                                          const std::string& file) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.op == op && (file.empty() || c.file == file)) out.push_back(c);
    return out;
}

std::size_t RecordingAudio::countOf(const std::string& op, const std::string& file) const {
    std::size_t n = 0;
    for (const auto& c : calls_)
        if (c.op == op && (file.empty() || c.file == file)) ++n;
    return n;
}

}  // namespace engine
