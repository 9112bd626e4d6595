#pragma once
// The audio service the game talks to: sound effects by file name, each play
// with its own id, and one background music track.
//
// Rules every backend keeps:
// - playEffect plays the file once (with loop, over and over until it is
//   stopped) and returns an id unique to that play, never 0, also when the
//   file is missing or the effects volume is 0 (the game's timing logic keeps
//   the id and stops it later).
// - stopEffect(id) stops only that play; 0, an unknown id or a finished play
//   is harmless.
// - The effects volume (0..1) applies to playing and later effects; the music
//   volume likewise to the track. A track at volume 0 keeps running.
// - isBackgroundMusicPlaying: a track was started and is neither stopped nor
//   paused.
//
// Audio::instance() is the backend in use. Until a backend is installed it is
// a RecordingAudio (engine/audio/recording_audio.h), which plays nothing.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    virtual void playBackgroundMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
};

class RecordingAudio;

class Audio {
public:
    static AudioEngine& instance();
    // Installs `backend` as the one in use (null puts back a fresh recorder);
    // the previous backend is destroyed.
    static void install(std::unique_ptr<AudioEngine> backend);
    // The backend in use if it is a recorder, else null.
    static RecordingAudio* recorder();

    // The clock recorded with each call (seconds): the director sets it to
    // its own time. Without a clock the time is 0.
    static void setClock(std::function<double()> clock);
    static double now();

    // Effect ids come from one counter for every backend, so an id kept
    // across a change of backend never names somebody else's play.
    static unsigned nextEffectId();
};

// Volumes are kept in 0..1; anything else (NaN included) is clamped.
float clampVolume(float volume);

}  // namespace engine
