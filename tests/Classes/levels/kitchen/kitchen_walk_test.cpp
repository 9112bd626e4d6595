// Level 5 played from its story page to the level map: the kitchen, each
// food's pop-up (cooking nothing: it hands over at once), its serving
// screen, the stage's five visits and the ending story. Level 8 plays the
// same and differs only in its row.

#include <engine/scene/scene.h>

#include <string>
#include <vector>

#include "kitchen_fixture.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Common_Starting_Story.h"

using engine::Point;

namespace {

const Point kPlates[4] = {{162, 350}, {308, 350}, {450, 350}, {592, 350}};
const Point kStraws[4] = {{165, 355}, {310, 355}, {446, 355}, {585, 355}};
const Point kServe{587, 450};
const Point kMain[4] = {{}, {187, 230}, {372, 230}, {556, 230}};
// By food code: the zone's middle and the hit area's finger offset.
const Point kZone[6] = {{}, {342.5f, 512.5f}, {475, 530}, {325, 515}, {475, 530}, {325, 515}};
// A touch is let go at the zone's middle minus this offset, so that the point above the finger
// lands in the zone: code 2 ends at (475, 530) - (0, 80) = (475, 450).
const Point kFinger[6] = {{}, {0, 60}, {0, 80}, {0, 60}, {0, 60}, {0, 70}};
// Entry 0 is a filler, so the visit number indexes directly: visit 1 is served code 5 and visit 5
// code 1.
const int kVisitCode[6] = {0, 5, 2, 3, 4, 1};

// What one play leaves behind for comparing. Everything is copied by value, because the fixture is
// reset before the second play.
struct Walk {
    std::vector<std::string> screens;
    std::vector<std::string> sounds;
    int row[6] = {};
};

}  // namespace

class KitchenWalkTest : public KitchenTest {
protected:
    // Checks use EXPECT with an early return, since gtest's ASSERT macros need a void function. A
    // play that breaks off returns a partly filled Walk, and the caller's non-empty checks catch
    // that.
    Walk play(int level) {
        Walk w;
        launch();
        useFixtures();
        Which_Level = level;
        runScene(Common_Starting_Story::scene());
        runFor(4.0);
        EXPECT_EQ(analytics().back(), "morrowvale_Common_Starting_Story");
        tap({695, 80});  // skip the story page
        runFor(0.5);
        EXPECT_EQ(screen(), "Phase5");
        Phase5* k = kitchen();
        if (!k) return w;
        // The story pages speak their own level's lines: the kitchen's part is compared.
        std::size_t kitchenStart = 0;
        const auto before = audio().callsOf("playEffect");
        // Keeps the index of the last match, which falls back to 0 if the line was not played.
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i].file == "P5_STARTING VOCAL.mp3") kitchenStart = i;
        std::size_t servedAll = 0;
        runFor(3.0);

        for (int f = 1; f <= 5; ++f) {
            SCOPED_TRACE(testing::Message() << "level " << level << " food " << f);
            dragButton(f - 1, f - 1);
            runFor(0.6);
            KitchenPopup* p = popup();
            EXPECT_NE(p, nullptr);
            if (!p) return w;
            p->handOver();
            runFor(0.7);
            // The three choices are shifted against one another and wrap at four: food 3 takes
            // plate spot 3, napkin spot 0 and straw spot 1, food 4 takes 0, 1 and 2. A mixed-up
            // index would therefore show.
            tap(kPlates[f % 4]);
            runFor(0.3);
            tap(kMain[Phase5_Common_Decoration_Screen::Napkins]);
            // Napkins lie on the same four spots as plates; the straws have spots of their own.
            tap(kPlates[(f + 1) % 4]);
            runFor(0.3);
            tap(kMain[Phase5_Common_Decoration_Screen::Straws]);
            tap(kStraws[(f + 2) % 4]);
            runFor(0.3);
            tap(kServe);
            runFor(0.4);
            EXPECT_EQ(popup(), nullptr) << "the emptied pop-up went with its screen";
            EXPECT_TRUE(P5_Check_Complete_Or_Not[f]);
            EXPECT_TRUE(k->foodPlate(f)->isVisible());
            EXPECT_TRUE(k->foodNapkin(f)->isVisible());
            EXPECT_TRUE(k->foodStraw(f)->isVisible());
            EXPECT_EQ(isPopupOpen, 0);
            EXPECT_FALSE(P5_Back_Touch_Manage);
            runFor(3.0);
        }
        EXPECT_TRUE(k->cookingDone());
        runFor(0.2);

        for (int visit = 1; visit <= 5; ++visit) {
            runFor(1.2);
            const int code = kVisitCode[visit];
            const int f = Phase5::foodOfCode(code);
            const Point from = k->hitArea(f - 1)->getPosition();
            const Point to = kZone[code] - kFinger[code];
            touchDown(from);
            touchMove(from + (to - from) * 0.5f);
            touchMove(to);
            touchUp(to);
            // Read straight after the release, before any frame runs: the bar stands at 60 on the
            // third visit.
            EXPECT_EQ(k->barValue(), 20 * visit) << "visit " << visit;
            // Overwritten on every visit and taken before the wait, so after the fifth it marks
            // the end of the stage's sounds and leaves out those of the ending page.
            servedAll = audio().callsOf("playEffect").size();
            runFor(2.05);
        }
        EXPECT_NE(P5_Ending_Stroy.get(), nullptr);
        const auto played = audio().callsOf("playEffect");
        // Up to the last praise; the ending page speaks its own level's lines again.
        for (std::size_t i = kitchenStart; i < servedAll; ++i) w.sounds.push_back(played[i].file);
        for (int c = 1; c <= 5; ++c) w.row[c] = Treatment_Donetool[level][c];
        EXPECT_TRUE(runUntil([&] { return screen() == "Level_Screen"; }, 90.0))
            << "the ending story leads to the map";
        w.screens = analytics();
        return w;
    }
};

TEST_F(KitchenWalkTest, LevelsFiveAndEightPlayTheSameAndDifferOnlyInTheRow) {
    const Walk five = play(5);
    const int untouchedEight = Treatment_Donetool[8][1];
    // Called by hand to give level 8 a fresh fixture. The framework's own SetUp and TearDown
    // enclose the test, so the pairs still match. Without the reset, row 5 would keep the 1 it got
    // from the first play.
    TearDown();
    SetUp();
    const Walk eight = play(8);
    EXPECT_EQ(untouchedEight, 0);
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(five.row[c], 1) << c;
        EXPECT_EQ(eight.row[c], 1) << c;
    }
    EXPECT_EQ(Treatment_Donetool[5][1], 0) << "level 8 leaves row 5 alone";
    EXPECT_EQ(five.screens, eight.screens);
    EXPECT_EQ(five.sounds, eight.sounds);
    // ASSERT here, because front() on an empty vector is undefined.
    ASSERT_FALSE(five.sounds.empty());
    EXPECT_EQ(five.sounds.front(), "P5_STARTING VOCAL.mp3");
    ASSERT_FALSE(five.screens.empty());
    EXPECT_EQ(five.screens.back(), "morrowvale_Level_Screen");
    std::size_t served = 0;
    // The comparison adds 0 or 1, which counts one serving screen per food.
    for (const std::string& s : five.screens) served += s == "morrowvale_Phase5_Common_Decoration_Screen";
    EXPECT_EQ(served, 5u);
}
