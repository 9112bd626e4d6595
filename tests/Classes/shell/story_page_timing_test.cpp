// The story pages walked on their clocks: when the bubbles grow and from
// what, when the lines come and go, when the narrators hand over, when the
// entry sounds play. The fixture bubbles are 300 x 200 (left) and 260 x 170
// (right), so a label placed from the wrong bubble is out of place.

#include <engine/scene/label.h>
#include <engine/scene/sprite.h>

#include <cmath>

#include "front_fixture.h"
#include "kit/GameSkeleton.h"
#include "levels/horse/Phase1.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Common_Starting_Story.h"

namespace {

double backOut(double t) {
    t -= 1;
    return t * t * (2.70158 * t + 1.70158) + 1;
}

std::string animationOn(GameSkeleton* node) {
    auto* entry = node ? node->getCurrent(1) : nullptr;
    return entry ? entry->getAnimationName() : "";
}

}  // namespace

class StoryClockTest : public FrontTest {
protected:
    // The ending page of `level` over a level scene; its clock starts here.
    Common_Ending_Story* openEnding(int level) {
        launch();
        runScene(Phase1::scene());
        // Level 1's scene hosts every level's page: it sets Which_Level to 1
        // itself, and its own opening ticks are over after 1.5 s.
        Which_Level = level;
        runFor(1.5);
        audio().clearCalls();
        opened_ = now();
        auto* page = Common_Ending_Story::create();
        layer<Phase1>()->addChild(page, 1000);
        return page;
    }
    Common_Starting_Story* openStarting(int level) {
        launch();
        Which_Level = level;
        audio().clearCalls();
        opened_ = now();
        runScene(Common_Starting_Story::scene());
        return layer<Common_Starting_Story>();
    }
    double since() const { return now() - opened_; }
    void at(double t) {
        while (since() < t - 1e-9) step();
    }
    // A bubble growing under back-out from `start` over `length` to `to`.
    void expectGrowing(const engine::Node* bubble, double start, double length, float to) {
        const double k = (since() - start) / length;
        const double want = k <= 0 ? 0 : k >= 1 ? to : to * backOut(k);
        EXPECT_NEAR(bubble->getScale(), want, 0.01) << "at " << since();
    }
    // A line fading in over 1.0 s from `start`.
    void expectFading(const engine::Label* line, double start, const char* what) {
        const double k = std::clamp(since() - start, 0.0, 1.0);
        EXPECT_NEAR(line->getOpacity(), 255 * k, 6) << what << " at " << since();
    }
    // Where line i of a bubble of `size` stands.
    static engine::Point linePlace(engine::Size size, int i) {
        return {size.width * 0.5f, size.height / 1.12f - 45.0f * static_cast<float>(i % 4)};
    }
    std::vector<double> entrySounds() const {
        std::vector<double> out;
        for (double t : playTimes("Tool entry.mp3")) out.push_back(t - opened_);
        return out;
    }

    double opened_ = 0;
};

TEST_F(StoryClockTest, SingleSpeakerEndingGrowsItsBubbleAfterAPauseAndSpeaksLineByLine) {
    auto* page = openEnding(7);
    ASSERT_EQ(page->firstBubble->getContentSize(), engine::Size(300, 200)) << "the fixture bubble";
    for (double t : {0.3, 0.59, 0.9, 1.1, 1.35, 1.7}) {
        at(t);
        expectGrowing(page->firstBubble, 0.6, 1.0, 1.0f);
    }
    // Lines 1 to 3 after i x 1.2 s from 1.0 s, lines 5 to 7 after i x 1.2 s too.
    for (double t : {1.5, 2.7, 3.9, 4.5, 5.5, 6.3, 7.5, 8.7, 9.5}) {
        at(t);
        for (int i : {0, 1, 2}) {
            if (since() >= 1.0 + 4.6) {
                EXPECT_EQ(page->firstBubbleLines[i]->getOpacity(), 0) << "gone at 5.6 s, line " << i;
                continue;
            }
            expectFading(page->firstBubbleLines[i], 1.0 + i * 1.2, "line");
        }
        for (int i : {4, 5, 6}) expectFading(page->firstBubbleLines[i], 1.0 + i * 1.2, "second sentence");
    }
    EXPECT_EQ(page->firstBubbleLines[4]->getPosition(), linePlace({300, 200}, 0));

    const std::vector<double> sounds = entrySounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_NEAR(sounds[0], 0.5, kSlack);
    EXPECT_NEAR(sounds[1], 0.5, kSlack);
    EXPECT_NEAR(sounds[2], 2.2, kSlack);
}

TEST_F(StoryClockTest, TwoSpeakerEndingHandsOverToASecondBubbleOfItsOwnSize) {
    auto* page = openEnding(5);
    const engine::Size right(260, 170), left(300, 200);
    ASSERT_EQ(page->firstBubble->getContentSize(), right);
    ASSERT_EQ(page->secondBubble->getContentSize(), left);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(page->firstBubbleLines[i]->getPosition(), linePlace(right, i)) << i;
        EXPECT_EQ(page->secondBubbleLines[i]->getPosition(), linePlace(left, i)) << "from its own bubble, " << i;
    }
    // Level 5: lines after i x 0.9 s, the hand-over 3.5 s after 1.0 s.
    at(4.45);
    EXPECT_EQ(animationOn(page->firstSkeleton), "Speech");
    EXPECT_EQ(animationOn(page->secondSkeleton), "Idle");
    EXPECT_FLOAT_EQ(page->secondBubble->getScale(), 0);
    expectFading(page->firstBubbleLines[1], 1.0 + 0.9, "line 2");
    at(4.55);
    EXPECT_EQ(animationOn(page->firstSkeleton), "Idle");
    EXPECT_EQ(animationOn(page->secondSkeleton), "Speech");
    for (double t : {4.6, 4.75, 4.9, 5.1}) {
        at(t);
        expectGrowing(page->secondBubble, 4.5, 0.5, 0.9f);
    }
    EXPECT_FLOAT_EQ(page->firstBubble->getScale(), 0) << "shrunk away in 0.2 s";
    for (double t : {5.0, 5.3, 6.0, 6.4}) {
        at(t);
        for (int i : {4, 5}) expectFading(page->secondBubbleLines[i], 1.0 + i * 0.9, "second bubble");
    }
}

TEST_F(StoryClockTest, StartingPagesOfLevelsFiveAndSevenHandOverAtFourAndAHalfSeconds) {
    {
        SCOPED_TRACE("level 5");
        auto* page = openStarting(5);
        // On the starting page the second bubble's lines stand where the first bubble's do.
        EXPECT_EQ(page->secondBubbleLines[4]->getPosition(), linePlace({260, 170}, 4));
        at(4.45);
        EXPECT_EQ(animationOn(page->secondSkeleton), "Idle");
        at(4.55);
        EXPECT_EQ(animationOn(page->firstSkeleton), "Idle");
        EXPECT_EQ(animationOn(page->secondSkeleton), "Speech");
        for (double t : {4.7, 5.0, 5.3, 5.6}) {
            at(t);
            expectGrowing(page->secondBubble, 4.5, 1.0, 0.9f);
        }
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("level 7");
        auto* page = openStarting(7);
        // Lines 1 to 4 after i x 1.1 s, lines 5 to 8 after i x 1.0 s, from 1.0 s.
        for (double t : {1.5, 2.5, 3.6, 4.4, 4.55, 5.5, 6.2, 7.6, 8.5, 9.2}) {
            at(t);
            for (int i : {0, 1, 2}) {
                if (since() >= 4.5) {
                    EXPECT_EQ(page->firstBubbleLines[i]->getOpacity(), 0) << "line " << i;
                    continue;
                }
                expectFading(page->firstBubbleLines[i], 1.0 + i * 1.1, "line");
            }
            for (int i : {4, 5, 6, 7}) expectFading(page->firstBubbleLines[i], 1.0 + i * 1.0, "second sentence");
        }
    }
}
