// The SDL2_mixer backend keeps the same id rules as the recorder. Runs on
// SDL's dummy driver with tones written at test time.
#ifdef MV_HAVE_SDL_AUDIO

#include "sdl_audio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "engine/base/log.h"
#include "engine/loaders/bounded_child.h"
#include "engine/store/file_utils.h"

using namespace engine;

namespace {

// Writes the low byte first whatever the byte order of the host: 0x1234 goes out as 34 12.
void put16(std::ofstream& out, uint16_t v) { out.put(char(v & 0xFF)).put(char(v >> 8)); }
// The low half goes first, so 0x12345678 goes out as 78 56 34 12.
void put32(std::ofstream& out, uint32_t v) {
    put16(out, uint16_t(v & 0xFFFF)), put16(out, uint16_t(v >> 16));
}

// A mono 16-bit tone.
void writeWav(const std::string& path, double seconds, double hz) {
    const uint32_t rate = 22050;
    // The cast drops a fraction: 0.05 s at 22050 samples a second is 1102.5, which gives 1102
    // samples.
    const uint32_t samples = uint32_t(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The size of all that follows this field: 36 bytes of headers plus 2 bytes a sample. For 1102
    // samples that is 2240.
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk holds 16 bytes: PCM, one channel, the sample rate, the bytes per second
    // (44100), the bytes per sample frame (2) and the bits per sample (16). The last four must
    // agree with each other and with the samples written below.
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    // The peak of 8000 fits a signed 16-bit sample. Negative values pass through int16_t first,
    // since converting a negative double straight to an unsigned type is undefined.
    for (uint32_t i = 0; i < samples; ++i)
        put16(out, uint16_t(int16_t(8000 * std::sin(2 * M_PI * hz * i / rate))));
}

// Writes the sound files once for the whole suite and opens a new backend for each test, so ids,
// volumes and cached sounds don't carry over between backends held here. Tests find the files
// through the search path, which is pointed at the temporary folder alone.
class SdlAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/mv-sdl-audio-XXXXXX";
        // mkdtemp fills in the X characters in place, so the pattern has to be a writable array.
        // Its result points into that array and is copied into the string before the array goes.
        dir = ::mkdtemp(pattern);
        std::filesystem::create_directories(dir + "/AUDIO 02");
        // Three seconds keep a play sounding while a test makes its checks. The short file below
        // is for the test that waits for an end.
        writeWav(dir + "/Tool entry.wav", 3.0, 440);
        writeWav(dir + "/AUDIO 02/NICE JOB.wav", 3.0, 660);
        writeWav(dir + "/music.wav", 3.0, 330);
        writeWav(dir + "/short.wav", 0.05, 550);
        std::ofstream(dir + "/broken.mp3") << "not audio at all";
    }
    // Also takes away the pipe and the links that a test adds. A link is removed itself and its
    // target is left alone.
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    void SetUp() override {
        logbook::setEcho(false);
        // Tests count log lines or expect none, so lines from earlier tests must go.
        logbook::clear();
        saved = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir});
        audio = desktop::SdlAudio::open();
        // A skip here leaves out the test body but still runs TearDown, so the search paths have
        // to be saved before this point.
        if (!audio) GTEST_SKIP() << "no SDL audio driver";
    }
    void TearDown() override {
        // Does nothing when the backend didn't open and the pointer is null.
        audio.reset();
        FileUtils::getInstance()->setSearchPaths(saved);
    }

    static std::string dir;
    std::vector<std::string> saved;
    std::unique_ptr<desktop::SdlAudio> audio;
};
std::string SdlAudioTest::dir;

TEST_F(SdlAudioTest, EachPlayHasItsOwnIdAndStopsAlone) {
    unsigned a = audio->playEffect("Tool entry.wav");
    unsigned b = audio->playEffect("Tool entry.wav");
    unsigned c = audio->playEffect("AUDIO 02/NICE JOB.wav");
    // Three entries in the set mean three different ids, even for two plays of the same file.
    EXPECT_EQ((std::set<unsigned>{a, b, c}).size(), 3u);
    EXPECT_NE(a, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    EXPECT_TRUE(audio->isEffectPlaying(c));
    audio->stopEffect(0);
    audio->stopEffect(a);
    audio->stopEffect(c + 1000);
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));
    EXPECT_FALSE(audio->isEffectPlaying(c));
    // Neither the plays nor the stops of zero, a stopped id and an unknown id may write a log
    // line.
    EXPECT_TRUE(logbook::lines().empty());
}

TEST_F(SdlAudioTest, MoreOverlappingPlaysThanChannelsStillGetChannels) {
    std::vector<unsigned> ids;
    // Forty plays of a three-second tone overlap, so each should still be sounding when the next
    // loop asks.
    for (int i = 0; i < 40; ++i) ids.push_back(audio->playEffect("Tool entry.wav"));
    for (unsigned id : ids) EXPECT_TRUE(audio->isEffectPlaying(id)) << id;
    audio->stopEffect(ids[5]);
    EXPECT_FALSE(audio->isEffectPlaying(ids[5]));
    // The neighbour of the stopped play goes on, which shows that the id led to the right channel.
    EXPECT_TRUE(audio->isEffectPlaying(ids[6]));
}

TEST_F(SdlAudioTest, VolumeZeroStillPlays) {
    audio->setEffectsVolume(0);
    unsigned id = audio->playEffect("Tool entry.wav");
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
}

TEST_F(SdlAudioTest, MissingAndBrokenFilesAreLoggedOnceAndStillGetIds) {
    unsigned first = audio->playEffect("GONE.mp3");
    unsigned second = audio->playEffect("GONE.mp3");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(audio->isEffectPlaying(first));
    audio->stopEffect(first);
    // Two plays of the missing file leave one line, while each play still got its own id.
    EXPECT_EQ(logbook::count("missing sound 'GONE.mp3'"), 1u);

    EXPECT_NE(audio->playEffect("broken.mp3"), 0u);
    audio->playEffect("broken.mp3");
    // Counts the lines that hold the quoted name, whatever the rest of the message says.
    EXPECT_EQ(logbook::count("'broken.mp3'"), 1u);

    audio->playBackgroundMusic("NO MUSIC.mp3");
    audio->playBackgroundMusic("NO MUSIC.mp3");
    EXPECT_EQ(logbook::count("missing music 'NO MUSIC.mp3'"), 1u);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, SoundsThatAreNotFilesOrLeaveTheFoldersAreNotRead) {
    // Each would block or read for ever if it were opened.
    ASSERT_EQ(::mkfifo((dir + "/pipe.wav").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir + "/zero.wav");
    std::filesystem::create_directories(dir + "/folder.wav");
    // The names cover a pipe, a link to a device, a directory, an absolute path and a climb out
    // with "..", some of them through both the effect and the music path.
    struct Row {
        const char* name;
        bool music;
    } rows[] = {{"pipe.wav", false}, {"zero.wav", false}, {"folder.wav", false}, {"/dev/zero", false},
                {"../../dev/urandom", false}, {"pipe.wav", true}, {"zero.wav", true}, {"/dev/urandom", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.music) {
            // Music locks the mixer, whose thread a forked child lacks: played here.
            audio->playBackgroundMusic(row.name);
            EXPECT_FALSE(audio->isBackgroundMusicPlaying());
            continue;
        }
        // The load runs in a child process, so one that hangs is reported as not finished and
        // doesn't hold up the whole suite.
        hostile::ChildResult r = hostile::runInChild([&] {
            const unsigned id = audio->playEffect(row.name);
            // Gives 0 when the play got an id and is not sounding, and 3 when either part fails.
            // The parent expects 0.
            return id != 0 && !audio->isEffectPlaying(id) ? 0 : 3;
        });
        EXPECT_TRUE(r.finished) << "still loading after " << r.seconds << " s";
        EXPECT_EQ(r.status, 0);
    }
}

TEST_F(SdlAudioTest, BackgroundMusicStates) {
    audio->playBackgroundMusic("music.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(0);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // Paused music counts as not playing, whereas muted music above still counts as playing.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("music.wav");  // restart of the same track
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(logbook::lines().empty());
}

TEST_F(SdlAudioTest, ALoopPlaysOnPastItsEndUntilItsIdIsStopped) {
    // Started before the single play of the same file. Once that later play has ended, the loop
    // must have passed the end of the file as well.
    unsigned loop = audio->playEffect("short.wav", true);
    unsigned once = audio->playEffect("short.wav");
    // Wait for the single play to end (the driver runs in its own time).
    for (int i = 0; i < 500 && audio->isEffectPlaying(once); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after 500 polls of 10 ms, about five seconds. Stopping here tells a play
    // that didn't end from a loop that failed.
    ASSERT_FALSE(audio->isEffectPlaying(once)) << "the single play never ended";
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    audio->stopEffect(loop);
    EXPECT_FALSE(audio->isEffectPlaying(loop));
}

TEST_F(SdlAudioTest, TheCacheDropsOldSilentSoundsPastItsBudget) {
    // Smaller than either sound, so the cache is over budget as soon as it holds one.
    audio->setCacheBudget(1);
    unsigned a = audio->playEffect("Tool entry.wav");
    std::size_t one = audio->cachedBytes();
    EXPECT_GT(one, 0u);
    // The first sound is still playing: it stays while the second is added.
    unsigned b = audio->playEffect("AUDIO 02/NICE JOB.wav");
    EXPECT_GT(audio->cachedBytes(), one);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    // Both plays are stopped, so neither sound is kept for being in use when the next play comes.
    audio->stopEffect(a);
    audio->stopEffect(b);
    audio->playEffect("Tool entry.wav");  // the other one is now dropped
    // Both tones last three seconds at the same rate and so take the same space. Equal to the size
    // of one means that a single sound is left.
    EXPECT_EQ(audio->cachedBytes(), one);
}

}  // namespace

#endif  // MV_HAVE_SDL_AUDIO
