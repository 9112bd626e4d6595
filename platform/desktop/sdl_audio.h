#pragma once
// The window program's audio: SDL2_mixer behind the engine's audio
// interface. Effects are decoded once and cached (least recently used ones
// are dropped past a memory budget); each play takes a mixer channel, and the
// channel remembers the id of the play it carries, so stopping an id that has
// finished (its channel since reused) stops nothing.
//
// A sound file that is missing or cannot be decoded is logged once and then
// plays as silence: playEffect still returns a fresh id.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_engine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

class SdlAudio : public engine::AudioEngine {
public:
    // Opens the default audio device; null (with a log line) if there is none.
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;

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
    bool isBackgroundMusicPlaying() const override;

    // Decoded effects are kept up to this many bytes (default 64 MiB).
    void setCacheBudget(std::size_t bytes) { cacheBudget_ = bytes; }
    std::size_t cachedBytes() const { return cachedBytes_; }
    // True while the play with this id is sounding (or paused).
    bool isEffectPlaying(unsigned id) const;

private:
    SdlAudio() = default;
    struct Cached {
        Mix_Chunk* chunk = nullptr;
        std::size_t bytes = 0;
        std::list<std::string>::iterator lru;
    };
    Mix_Chunk* chunkFor(const std::string& file);
    void trimCache(const Mix_Chunk* keep);
    bool chunkInUse(const Mix_Chunk* chunk) const;
    int playOnFreeChannel(Mix_Chunk* chunk, bool loop);
    void freeMusic();

    bool ownsAudioSubsystem_ = false;
    std::vector<unsigned> channelIds_;  // id of the play on each channel, 0 if none
    std::unordered_map<std::string, Cached> chunks_;
    std::list<std::string> lru_;    // most recently used first
    std::set<std::string> failed_;  // logged once, then silent
    std::size_t cachedBytes_ = 0;
    std::size_t cacheBudget_ = 64u << 20;
    float effectsVolume_ = 1.0f;

    Mix_Music* music_ = nullptr;
    std::vector<uint8_t> musicBytes_;  // what music_ streams from
    std::string musicFile_;
    float musicVolume_ = 1.0f;
};

}  // namespace desktop
