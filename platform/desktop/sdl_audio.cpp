/*
 * Plays effects and music through SDL_mixer. An effect's file is read and decoded once into a
 * cache with a byte budget, then played on a free mixer channel; channelIds_ ties each channel to
 * the id the caller got, and the calls that take an id search it. Music is one track at a time,
 * streamed from bytes kept in memory. Effects and music share failed_, the names that could not be
 * loaded, so a bad file is logged once and not tried again. A sound that cannot be played is
 * logged, and the game goes on.
 */
#include "sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"
#include "engine/store/regular_file.h"

namespace desktop {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

int mixVolume(float volume) { return static_cast<int>(engine::clampVolume(volume) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

// Returns null when there is no usable audio device, so the caller must be ready to run without
// sound.
std::unique_ptr<SdlAudio> SdlAudio::open() {
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    // The audio subsystem is started only if nobody has done so yet, and the flag records it, so
    // that the destructor shuts down only what was started here.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::log("audio: no audio device (%s); sounds are off", SDL_GetError());
            return nullptr;
        }
        audio->ownsAudioSubsystem_ = true;
    }
    // Not fatal: without mp3 support, other formats can still play.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        engine::log("audio: mp3 decoding is not available (%s)", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::log("audio: cannot open the audio device (%s); sounds are off", Mix_GetError());
        Mix_Quit();
        if (audio->ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The destructor still runs on this early return; with the flag left set it would quit the
        // subsystem a second time.
        audio->ownsAudioSubsystem_ = false;
        return nullptr;
    }
    int channels = Mix_AllocateChannels(kFirstChannels);
    // The index is the mixer channel, the value the id of the effect last started on it, 0 for
    // none. The size must follow the mixer's channel count.
    audio->channelIds_.assign(static_cast<std::size_t>(channels), 0);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    return audio;
}

SdlAudio::~SdlAudio() {
    // Order matters: playback stops first, then the music and chunks are freed while the mixer is
    // still open, and the device and libraries close last.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    freeMusic();
    for (auto& [file, cached] : chunks_) Mix_FreeChunk(cached.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- effects -------------------------------------------------------------

bool SdlAudio::chunkInUse(const Mix_Chunk* chunk) const {
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
        int c = static_cast<int>(ch);
        // Both tests are needed: Mix_GetChunk still returns the last chunk of a channel that has
        // finished. A paused channel counts as playing, so its chunk stays as well.
        if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) return true;
    }
    return false;
}

void SdlAudio::trimCache(const Mix_Chunk* keep) {
    // Oldest first; a chunk that is sounding stays (freeing it would cut it off).
    for (auto it = lru_.end(); it != lru_.begin() && cachedBytes_ > cacheBudget_;) {
        // lru_ has the most recent file in front, so this walks from the back. With a budget of
        // 100 and 130 cached, an oldest chunk of 20 that is sounding is passed over, the next one
        // of 40 is freed, and the walk stops at 90. If everything left is sounding, the cache
        // stays over budget until a later call.
        --it;
        auto found = chunks_.find(*it);
        Mix_Chunk* chunk = found->second.chunk;
        if (chunk == keep || chunkInUse(chunk)) continue;
        cachedBytes_ -= found->second.bytes;
        Mix_FreeChunk(chunk);
        chunks_.erase(found);
        // erase returns the element after the removed one, so the step back at the top of the loop
        // lands on the next candidate.
        it = lru_.erase(it);
    }
}

Mix_Chunk* SdlAudio::chunkFor(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) {
        // splice moves the list node without copying it, so the iterator stored in the cache entry
        // stays valid.
        lru_.splice(lru_.begin(), lru_, found->second.lru);
        return found->second.chunk;
    }
    if (failed_.count(file)) return nullptr;

    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        engine::log("audio: missing sound '%s'", file.c_str());
        failed_.insert(file);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!engine::RegularFile::readAll(path, engine::kMaxSoundFileBytes, bytes, reason)) {
        engine::log("audio: cannot read '%s' (%s)", file.c_str(), reason.c_str());
        failed_.insert(file);
        return nullptr;
    }
    // Decoded whole: the bytes may go once the chunk is made.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        engine::log("audio: cannot decode '%s' (%s)", file.c_str(), Mix_GetError());
        failed_.insert(file);
        return nullptr;
    }
    lru_.push_front(file);
    // The budget counts decoded bytes, not the file's size, which for mp3 is far smaller.
    chunks_[file] = Cached{chunk, chunk->alen, lru_.begin()};
    cachedBytes_ += chunk->alen;
    return chunk;
}

// Returns the channel used, or -1. When none is free the channel count doubles, 32 to 64, 128 and
// 256, and the play is tried again; at 256, or when the mixer grants no more, it gives up.
int SdlAudio::playOnFreeChannel(Mix_Chunk* chunk, bool loop) {
    for (;;) {
        // -1 loops: the chunk plays until its channel is halted.
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch >= 0) return ch;
        int now = static_cast<int>(channelIds_.size());
        if (now >= kMostChannels) return -1;
        int more = Mix_AllocateChannels(now * 2);
        if (more <= now) return -1;
        channelIds_.resize(static_cast<std::size_t>(more), 0);
        // New channels start at full volume, so the current effects volume is set again on all of
        // them.
        Mix_Volume(-1, mixVolume(effectsVolume_));
    }
}

// The caller gets an id even when nothing could be played; isEffectPlaying then answers false for
// it.
unsigned SdlAudio::playEffect(const std::string& file, bool loop) {
    unsigned id = engine::Audio::nextEffectId();
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return id;
    int ch = playOnFreeChannel(chunk, loop);
    // Past the budget, drop what is no longer sounding (oldest first).
    if (cachedBytes_ > cacheBudget_) trimCache(chunk);
    if (ch < 0) {
        engine::log("audio: no free channel for '%s'", file.c_str());
        return id;
    }
    // Replaces the id of the effect that played here before, so an old id cannot match the new
    // sound.
    channelIds_[static_cast<std::size_t>(ch)] = id;
    return id;
}

bool SdlAudio::isEffectPlaying(unsigned id) const {
    if (id == 0) return false;
    // A finished effect's id stays in its slot until the channel is reused, so the mixer has the
    // last word. A paused effect still counts as playing.
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

void SdlAudio::stopEffect(unsigned id) {
    if (id == 0) return;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] != id) continue;
        Mix_HaltChannel(static_cast<int>(ch));
        channelIds_[ch] = 0;
        return;
    }
}

void SdlAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

void SdlAudio::pauseAllEffects() { Mix_Pause(-1); }
void SdlAudio::resumeAllEffects() { Mix_Resume(-1); }

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = engine::clampVolume(volume);
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

// ---- music ---------------------------------------------------------------

void SdlAudio::freeMusic() {
    // The music goes before its bytes, since the mixer reads from them for as long as the music
    // exists.
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();
    musicFile_.clear();
}

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_HaltMusic();
    // The same track is not loaded again, only restarted. For another, freeMusic() must run before
    // musicBytes_ is refilled.
    if (file != musicFile_ || !music_) {
        freeMusic();
        if (failed_.count(file)) return;
        std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file);
        if (path.empty()) {
            engine::log("audio: missing music '%s'", file.c_str());
            failed_.insert(file);
            return;
        }
        std::string reason;
        if (!engine::RegularFile::readAll(path, engine::kMaxSoundFileBytes, musicBytes_, reason)) {
            engine::log("audio: cannot read '%s' (%s)", file.c_str(), reason.c_str());
            failed_.insert(file);
            return;
        }
        // Music is decoded as it plays, from musicBytes_.
        music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size())), 1);
        if (!music_) {
            engine::log("audio: cannot decode '%s' (%s)", file.c_str(), Mix_GetError());
            failed_.insert(file);
            return;
        }
        // Set only once loading has worked; after a failure the name stays empty and music_ null.
        musicFile_ = file;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0)
        engine::log("audio: cannot play '%s' (%s)", file.c_str(), Mix_GetError());
}

// Only halts: the track stays loaded, so playing the same file again reads nothing from disk.
void SdlAudio::stopBackgroundMusic() { Mix_HaltMusic(); }
void SdlAudio::pauseBackgroundMusic() { Mix_PauseMusic(); }
void SdlAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }

void SdlAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = engine::clampVolume(volume);
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

// Mix_PlayingMusic is also true for paused music, hence the second test; unlike with effects,
// paused music counts as not playing.
bool SdlAudio::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

}  // namespace desktop
