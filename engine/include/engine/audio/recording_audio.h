#pragma once
// An audio backend that plays nothing and writes down every call: the one
// tests and the headless run use. It also keeps the state a real backend
// would have (which plays are still going, the music track, volumes), so
// tests can ask whether a sound was stopped or plays on.
//
// An effect counts as playing from playEffect until it is stopped (by id or
// by stopAllEffects): the recorder does not know how long a file lasts, so a
// looping play differs only by its call's `loop`.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"

namespace engine {

class RecordingAudio : public AudioEngine {
public:
    struct Call {
        double t = 0;       // Audio::now() at the call
        std::string op;     // the method name: "playEffect", "stopEffect", ...
        std::string file;   // for the play calls
        unsigned id = 0;    // playEffect's result, stopEffect's argument
        float volume = 0;   // the volume set, or the one a play starts at
        bool loop = false;  // playEffect and playBackgroundMusic
    };

    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    bool isBackgroundMusicPlaying() const override { return musicStarted_ && !musicPaused_; }

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls with this op (and, if given, this file).
    std::vector<Call> callsOf(const std::string& op, const std::string& file = "") const;
    std::size_t countOf(const std::string& op, const std::string& file = "") const;

    bool isEffectPlaying(unsigned id) const { return playing_.count(id) != 0; }
    const std::set<unsigned>& playingEffects() const { return playing_; }
    bool effectsPaused() const { return effectsPaused_; }
    const std::string& musicFile() const { return musicFile_; }
    bool musicLoops() const { return musicLoop_; }
    bool musicPaused() const { return musicPaused_; }

private:
    void record(const char* op, const std::string& file, unsigned id, float volume, bool loop = false);

    std::vector<Call> calls_;
    std::set<unsigned> playing_;
    unsigned nextId_ = 1;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    bool effectsPaused_ = false;
    std::string musicFile_;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
};

}  // namespace engine
