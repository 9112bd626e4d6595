/*
 * Checks the particle bursts that a ParticleSetup layer adds to itself as children. ResetParticle
 * and ResetParticle1 hold a request until its delay has passed, while Treatment_1 adds its system
 * at once. The tests make a request, run the frame clock past the delay, then read the layer's
 * particle children and the recorded sounds. Finished systems stay in the layer, so the counts add
 * up within a test.
 */
#include <engine/scene/particle_system.h>

#include "kit/ParticleSetup.h"
#include "layers_fixture.h"

using engine::ParticleSystem;
using engine::Point;

class ParticleTest : public KitLayersTest {
protected:
    // The three particle files are written before the layer is created, and the recorded calls are
    // dropped last so that sounds from the set-up don't reach a test's counts.
    void SetUp() override {
        KitLayersTest::SetUp();
        writeParticleFile(ParticleSetup::ToolCompleteFile);
        writeParticleFile(ParticleSetup::PhaseCompleteFile);
        writeParticleFile(ParticleSetup::TwinkleFile);
        layer = ParticleSetup::create();
        level->addChild(layer);
        step();
        audio().clearCalls();
    }
    // Searches the given node, or the fixture's own layer on null. Idle systems are found too.
    std::vector<ParticleSystem*> bursts(engine::Node* on = nullptr) const {
        return findAllByClass<ParticleSystem>(on ? on : layer);
    }
    ParticleSetup* layer = nullptr;
};

TEST_F(ParticleTest, CreationHidesThePromotionAndTakesNoTouches) {
    // SetUp has already created one layer, so its host calls are cleared and the count belongs to
    // `other`.
    host().clear();
    ParticleSetup* other = ParticleSetup::create();
    EXPECT_EQ(host().count("mainScreenFalse"), 1u);
    EXPECT_EQ(host().count("sendScreen"), 0u);
    EXPECT_TRUE(other->isTouchEnabled());
}

TEST_F(ParticleTest, ToolBurstAtItsPointWithItsSoundAfterTheDelay) {
    layer->ResetParticle(false, Point(200, 300), 0.3f);
    // The delay is bracketed: nothing at 0.25 s, one burst by 0.35 s, for a request of 0.3 s.
    runFor(0.25);
    EXPECT_TRUE(bursts().empty());
    runFor(0.1);
    ASSERT_EQ(bursts().size(), 1u);
    ParticleSystem* b = bursts()[0];
    EXPECT_EQ(b->getFileName(), ParticleSetup::ToolCompleteFile);
    EXPECT_EQ(b->getPosition(), Point(200, 300));
    EXPECT_EQ(b->getZOrder(), 10000);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1);
    EXPECT_TRUE(b->isActive()) << "restarted when added";
    EXPECT_EQ(playTimes("particle 1.mp3").size(), 1u);
    EXPECT_TRUE(playTimes("particle 2.mp3").empty());
}

TEST_F(ParticleTest, LevelBurstIgnoresThePointGiven) {
    layer->ResetParticle(true, Point(10, 20), 0);
    step(2);
    ASSERT_EQ(bursts().size(), 1u);
    ParticleSystem* b = bursts()[0];
    EXPECT_EQ(b->getFileName(), ParticleSetup::PhaseCompleteFile);
    // The level burst has a fixed place and a z-order ten times the tool burst's, whatever point
    // is passed.
    EXPECT_EQ(b->getPosition(), Point(512, 384));
    EXPECT_EQ(b->getZOrder(), 100000);
    EXPECT_EQ(playTimes("particle 2.mp3").size(), 1u);
}

TEST_F(ParticleTest, SecondRequestTakesOverKindAndPointButNotTheTime) {
    const double start = now();
    layer->ResetParticle(false, Point(100, 100), 1.0f);
    runFor(0.5);
    // Counted from here, 0.2 s would end at 0.7 s. The checks at 0.8 s and 1.05 s show that the
    // first request's 1.0 s still holds.
    layer->ResetParticle(true, Point(600, 600), 0.2f);
    runFor(0.3);
    EXPECT_TRUE(bursts().empty()) << "the second request's 0.2 s does not count";
    runFor(0.25);
    ASSERT_EQ(bursts().size(), 1u) << "one burst only";
    EXPECT_EQ(bursts()[0]->getFileName(), ParticleSetup::PhaseCompleteFile);
    const auto played = playTimes("particle 2.mp3");
    ASSERT_EQ(played.size(), 1u);
    // One and a half frames of tolerance at 60 frames a second.
    EXPECT_NEAR(played[0] - start, 1.0, 1.5 / 60);
    EXPECT_TRUE(playTimes("particle 1.mp3").empty());
    runFor(2.0);
    EXPECT_EQ(bursts().size(), 1u);
}

TEST_F(ParticleTest, SilentFormIsSilentOnlyForTheToolBurst) {
    layer->ResetParticle1(false, Point(300, 300), 0);
    step(2);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_TRUE(audio().callsOf("playEffect").empty());

    layer->ResetParticle1(true, Point(300, 300), 0);
    step(2);
    EXPECT_EQ(bursts().size(), 2u);
    EXPECT_EQ(playTimes("particle 2.mp3").size(), 1u);
}

TEST_F(ParticleTest, TwinkleIsImmediateSilentAndLeftInPlace) {
    layer->Treatment_1(710, 65);
    // No frame runs between the call and this check, so the system has to be added inside
    // Treatment_1.
    ASSERT_EQ(bursts().size(), 1u);
    ParticleSystem* b = bursts()[0];
    EXPECT_EQ(b->getFileName(), ParticleSetup::TwinkleFile);
    EXPECT_EQ(b->getPosition(), Point(710, 65));
    EXPECT_EQ(b->getZOrder(), 10000);
    runFor(3.0);
    EXPECT_TRUE(audio().callsOf("playEffect").empty());
    EXPECT_FALSE(b->isActive());
    EXPECT_EQ(bursts().size(), 1u) << "a finished system stays as an idle child";
}

TEST_F(ParticleTest, LayersKeepTheirOwnPendingBurst) {
    ParticleSetup* other = ParticleSetup::create();
    level->addChild(other);
    layer->ResetParticle(false, Point(100, 100), 0.5f);
    // A shorter delay and the other kind on a second layer would show up here if the pending
    // request were shared.
    other->ResetParticle(true, Point(0, 0), 0.2f);
    runFor(0.3);
    EXPECT_TRUE(bursts().empty());
    EXPECT_EQ(bursts(other).size(), 1u);
    runFor(0.3);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getFileName(), ParticleSetup::ToolCompleteFile);
}

TEST_F(ParticleTest, MissingParticleFileStillGivesAnEmptyBurst) {
    // Moves the writable folder away from the files written in SetUp, so the name can't be found
    // there.
    engine::FileUtils::getInstance()->setWritablePath(writablePath() + "empty/");
    layer->ResetParticle(false, Point(1, 1), 0);
    step(2);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0]->getParticleCount(), 0u);
    EXPECT_TRUE(logContains(ParticleSetup::ToolCompleteFile));
}
