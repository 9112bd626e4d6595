/*
 * Drives the audio facade and reads back what a recorder noted, so calls, ids and playing state
 * can be checked without any sound. The fixture installs the recorder in the facade's global slot
 * and makes the facade read its time from a field, which a test sets by plain assignment. Since
 * that slot outlives a test, it is filled anew before each one and the clock is taken out
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_audio.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::install(nullptr);  // a fresh recorder
        // The lambda captures this and reads the field at each call, so a later assignment to
        // clock takes effect without setting it again.
        Audio::setClock([this] { return clock; });
    }
    // The installed lambda points into this fixture, which is destroyed after the test, so it must
    // leave the global state first.
    void TearDown() override { Audio::setClock(nullptr); }

    // Looked up at each use and not kept, because a test may install another backend halfway
    // through.
    AudioEngine& audio() { return Audio::instance(); }
    RecordingAudio& rec() { return *Audio::recorder(); }

    double clock = 0;
};

TEST_F(AudioTest, EveryPlayGetsItsOwnNonZeroId) {
    std::set<unsigned> ids;
    // The set folds duplicates, so 100 plays leave 100 entries just when no id came twice.
    for (int i = 0; i < 100; ++i) ids.insert(audio().playEffect("Tool entry.mp3"));
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.count(0), 0u);

    // Ids stay unique across a change of backend: a kept id names no new play.
    unsigned before = *ids.rbegin();
    Audio::install(std::make_unique<RecordingAudio>());
    unsigned after = audio().playEffect("Tool entry.mp3");
    EXPECT_NE(after, 0u);
    EXPECT_EQ(ids.count(after), 0u);
    // The set is ordered, so before holds the highest earlier id. A counter that started again
    // with the new backend would fail here.
    EXPECT_GT(after, before);
}

TEST_F(AudioTest, StoppingAPlayStopsOnlyThatPlay) {
    unsigned a = audio().playEffect("Panel Exit.mp3");
    unsigned b = audio().playEffect("Panel Exit.mp3");
    unsigned c = audio().playEffect("Other button.mp3");
    audio().stopEffect(a);
    EXPECT_FALSE(rec().isEffectPlaying(a));
    EXPECT_TRUE(rec().isEffectPlaying(b));
    EXPECT_TRUE(rec().isEffectPlaying(c));
    audio().stopAllEffects();
    EXPECT_TRUE(rec().playingEffects().empty());
}

TEST_F(AudioTest, StoppingZeroOrAnUnknownIdIsHarmless) {
    unsigned a = audio().playEffect("x.mp3");
    audio().stopEffect(0);
    audio().stopEffect(a + 1000);
    audio().stopEffect(a);
    audio().stopEffect(a);  // twice
    EXPECT_TRUE(rec().playingEffects().empty());
    // All four requests are recorded, also those that stop nothing: zero, the unknown id, the real
    // one and its repeat.
    EXPECT_EQ(rec().countOf("stopEffect"), 4u);
}

TEST_F(AudioTest, AnEffectAtVolumeZeroStillPlays) {
    audio().setEffectsVolume(0);
    unsigned id = audio().playEffect("HELLO THERE.mp3");
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(rec().isEffectPlaying(id));
    auto plays = rec().callsOf("playEffect", "HELLO THERE.mp3");
    ASSERT_EQ(plays.size(), 1u);
    // The play carries the effects volume in force when it was made, so silence shows in the
    // record while the play itself goes ahead.
    EXPECT_EQ(plays[0].volume, 0.0f);
    EXPECT_EQ(plays[0].id, id);
}

TEST_F(AudioTest, CallsAreRecordedWithTheClock) {
    clock = 1.5;
    unsigned id = audio().playEffect("a.mp3");
    clock = 2.25;
    audio().stopEffect(id);
    clock = 3.0;
    audio().playBackgroundMusic("MAIN SCREEN MUSIC.mp3");
    // A reference to the recorder's own list. The checks by index are done before the next call is
    // recorded.
    const auto& calls = rec().calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].t, 1.5);
    EXPECT_EQ(calls[0].op, "playEffect");
    EXPECT_EQ(calls[0].file, "a.mp3");
    EXPECT_EQ(calls[1].t, 2.25);
    EXPECT_EQ(calls[1].op, "stopEffect");
    EXPECT_EQ(calls[1].id, id);
    EXPECT_EQ(calls[2].op, "playBackgroundMusic");
    EXPECT_TRUE(calls[2].loop);
    Audio::setClock(nullptr);
    audio().stopAllEffects();
    // With no clock set the time stamp is 0, although the field still holds 3.0.
    EXPECT_EQ(rec().calls().back().t, 0.0);
}

TEST_F(AudioTest, ALoopIsRecordedAsOneAndStopsByItsIdAlone) {
    unsigned once = audio().playEffect("Tool entry.mp3");
    unsigned loop = audio().playEffect("blower.mp3", true);
    // The plays come back in call order, so index 0 is the single play and index 1 the loop.
    auto plays = rec().callsOf("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_TRUE(plays[1].loop);
    EXPECT_EQ(plays[1].id, loop);
    audio().stopEffect(loop);
    EXPECT_FALSE(rec().isEffectPlaying(loop));
    EXPECT_TRUE(rec().isEffectPlaying(once));
}

TEST_F(AudioTest, EffectsPauseAndResume) {
    unsigned id = audio().playEffect("a.mp3");
    audio().pauseAllEffects();
    EXPECT_TRUE(rec().effectsPaused());
    EXPECT_TRUE(rec().isEffectPlaying(id));  // paused, not stopped
    audio().resumeAllEffects();
    EXPECT_FALSE(rec().effectsPaused());
}

TEST_F(AudioTest, BackgroundMusicStates) {
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("LEVEL SCREEN MUSIC.mp3");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // No loop argument was passed, so this checks that music loops by default.
    EXPECT_TRUE(rec().musicLoops());
    EXPECT_EQ(rec().musicFile(), "LEVEL SCREEN MUSIC.mp3");

    audio().setBackgroundMusicVolume(0);  // muted keeps running
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.0f);

    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    audio().playBackgroundMusic("once.mp3", false);
    EXPECT_FALSE(rec().musicLoops());
}

TEST_F(AudioTest, VolumesAreKeptInRange) {
    // Values outside 0 to 1 go to the nearer end: -1 gives 0, 2 and infinity give 1. NaN needs its
    // own row because it compares false with everything, so a plain comparison clamp can let it
    // through. It must come out as 0.
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {-1, 0}, {2, 1}, {NAN, 0}, {INFINITY, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        audio().setEffectsVolume(c.in);
        audio().setBackgroundMusicVolume(c.in);
        EXPECT_EQ(audio().getEffectsVolume(), c.out);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.out);
    }
}

}  // namespace
