// The seven care pop-ups through their stand-in openers: how each ends
// (with its result, by its close control, by the level's back key), and the
// rules of each activity that a child can break.

#include <engine/scene/menu_item.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/progress_timer.h>

#include <functional>

#include "care_fixture.h"
#include "kit/ParticleSetup.h"

namespace {

constexpr double Slack = 2.5 / 60;

// A row holds what differs between pop-ups, so the three endings can share their code. The delays
// for the call and the removal both count from the moment `leaving()` is first seen: the wound
// rows report at 0 s but are removed at 1.5 s.
struct EndCase {
    const char* name;
    std::function<PopupFrame*(CarePopupTest&)> open;
    std::function<void(CarePopupTest&, PopupFrame*)> play;  // to the activity's end
    bool* flag;
    const char* call;  // the stand-in's log line; null: none
    double callAfter;  // from the end of the activity
    double removedAfter;
    double closeRemovedAfter;  // < 0: no close control
};

// The test framework finds this by argument lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

template <class L, class P>
std::function<PopupFrame*(CarePopupTest&)> opener(int level, void (L::*open)()) {
    return [level, open](CarePopupTest& t) -> PopupFrame* {
        L* scene = t.template level<L>(level);
        (scene->*open)();
        return t.template popup<P>();
    };
}

// Captures the flag's address and not its value, so the flag is raised when the row is opened and
// not when the table is built.
template <class L, class P>
std::function<PopupFrame*(CarePopupTest&)> adder(int level, int z, bool* flag) {
    return [level, z, flag](CarePopupTest& t) -> PopupFrame* { return t.template add<L, P>(level, z, flag); };
}

}  // namespace

class CareEndTest : public CarePopupTest, public ::testing::WithParamInterface<EndCase> {
protected:
    // Steps one frame at a time and tests before each step, so on success `now()` is the first
    // frame at which the condition was seen. The callers depend on that to measure delays. The
    // last test catches a condition met by the final step.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (double end = now() + seconds; now() < end; step())
            if (done()) return true;
        return done();
    }
};

auto laces = [](CarePopupTest& t, PopupFrame* p) {
    // The pop-up must finish entering before its places on the screen can be tapped. The cast
    // below is right only because the table pairs this function with lace pop-ups.
    t.runFor(1.1);
    CarePopupTest::tieAll(t, static_cast<Cloth_Fit_Popup*>(p));
};
auto food = [](CarePopupTest& t, PopupFrame* p) {
    t.runFor(1.1);
    // Plate 3 for food, and base 2 for shoes below. The other bases are covered by the
    // drag-and-place test.
    CarePopupTest::placeAll(t, static_cast<DragPlace*>(p), 3);
};
auto shoes = [](CarePopupTest& t, PopupFrame* p) {
    t.runFor(1.1);
    CarePopupTest::placeAll(t, static_cast<DragPlace*>(p), 2);
};
auto wound = [](CarePopupTest& t, PopupFrame* p) {
    // There is no wait for the entry, unlike the others: `rubClean` takes the pad while the
    // content is still growing.
    CarePopupTest::rubClean(t, static_cast<Injury_PopUp*>(p));
};
auto hair = [](CarePopupTest& t, PopupFrame* p) {
    t.runFor(1.2);
    // Starting the braid also waits 3.1 s after the style is chosen, inside `braid`, before the
    // comb is taken.
    CarePopupTest::braid(t, static_cast<Chotli_Popup*>(p));
};
auto germs = [](CarePopupTest& t, PopupFrame* p) {
    t.runFor(1.1);
    CarePopupTest::squashAll(t, static_cast<Lice_View*>(p));
    // The check two seconds after a squash starts the exit.
    for (int i = 0; i < 200 && !p->leaving(); ++i) t.step();
};
auto makeup = [](CarePopupTest& t, PopupFrame* p) {
    t.runFor(1.2);
    CarePopupTest::makeupDone(t, static_cast<Mack_Up*>(p));
};

INSTANTIATE_TEST_SUITE_P(
    Popups, CareEndTest,
    ::testing::Values(EndCase{"laces2", adder<Phase_2, Cloth_Fit_Popup>(2, 2000, &isClothPopUp), laces,
                              &isClothPopUp, "Phase_2::Change_Cloth", 1.5, 1.5, 1.5},
                      EndCase{"laces9", adder<Phase_9, Cloth_Fit_Popup>(9, 1000, &isClothPopUp), laces,
                              &isClothPopUp, "Phase_9::Done_ClothFit", 1.5, 1.5, 1.5},
                      EndCase{"food2", adder<Phase_2, Food_PopUp>(2, 2000, &isFoodPopUp), food, &isFoodPopUp,
                              "Phase_2::Food_Change", 1.5, 1.5, 1.5},
                      EndCase{"food10", opener<Phase_10, Food_PopUp>(10, &Phase_10::FoodOpen), food,
                              &isFoodPopUp, "Phase_10::Food_Change", 1.5, 1.5, 1.5},
                      EndCase{"shoes3", adder<Phase_3, Shoose_PopUp>(3, 2000, &isShoosePopUp), shoes,
                              &isShoosePopUp, "Phase_3::Shoose_Change", 1.5, 1.5, 1.5},
                      EndCase{"shoes6", adder<Phase_6, Shoose_PopUp>(6, 2000, &isShoosePopUp), shoes,
                              &isShoosePopUp, "Phase_6::Shoose_Change", 1.5, 1.5, 1.5},
                      EndCase{"shoes_on_level_1", adder<Phase_3, Shoose_PopUp>(1, 2000, &isShoosePopUp),
                              shoes, &isShoosePopUp, nullptr, 1.5, 1.5, 1.5},
                      EndCase{"wound3", adder<Phase_3, Injury_PopUp>(3, 2000, &isInjurtyPopUp), wound,
                              &isInjurtyPopUp, "Phase_3::Injury_Remove", 0, 1.5, 1.5},
                      EndCase{"wound6", adder<Phase_6, Injury_PopUp>(6, 2000, &isInjurtyPopUp), wound,
                              &isInjurtyPopUp, "Phase_6::Injury_Remove", 0, 1.5, 1.5},
                      EndCase{"wound9", adder<Phase_9, Injury_PopUp>(9, 1000, &isInjurtyPopUp), wound,
                              &isInjurtyPopUp, "Phase_9::Done_Injury", 0, 1.5, 1.5},
                      EndCase{"hair4", opener<Phase_4, Chotli_Popup>(4, &Phase_4::HairOpen), hair,
                              &isHairOpen, "Phase_4::Show_HairStyle", 1.85, 1.85, 0.5},
                      EndCase{"hair10", opener<Phase_10, Chotli_Popup>(10, &Phase_10::HairstyleOpen), hair,
                              &isHairOpen, "Phase_10::Show_HairStyle", 1.85, 1.85, 0.5},
                      // A scene of another class on level 4: a log line, no call.
                      EndCase{"hair_wrong_parent",
                              opener<Phase_10, Chotli_Popup>(4, &Phase_10::HairstyleOpen), hair, &isHairOpen,
                              "the parent is Phase_10, not Phase_4", 1.85, 1.85, 0.5},
                      EndCase{"germs9", adder<Phase_9, Lice_View>(9, 1000, &isLiceOpen), germs, &isLiceOpen,
                              "Phase_9::Done_Lice", 1.0, 1.0, 0.45},
                      EndCase{"makeup4", opener<Phase_4, Mack_Up>(4, &Phase_4::MakeupOpen), makeup,
                              &isMakeupOpen, "Phase_4::Show_Makeup", 0, 0.5, -1}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_P(CareEndTest, CompletionCallsTheSceneOnTimeAndLeaves) {
    const EndCase& c = GetParam();
    PopupFrame* p = c.open(*this);
    ASSERT_NE(p, nullptr);
    // `p` dangles once the pop-up is removed, so the checks after that go through the weak
    // pointer.
    engine::WeakPtr<PopupFrame> popup(p);
    EXPECT_TRUE(*c.flag);
    c.play(*this, p);
    // The pointer is tested first, since the activity could already have removed the pop-up.
    ASSERT_TRUE(popup && popup->leaving()) << "the activity did not end";
    // Both delays are measured from here, so `play` must return as soon as the exit has begun.
    const double ended = now();
    if (c.call) {
        ASSERT_TRUE(runUntil([&] { return engine::logbook::contains(c.call); }, 3)) << c.call;
        // Checked both ways: a call that comes too early fails just as a late one does.
        EXPECT_NEAR(now() - ended, c.callAfter, Slack);
    }
    ASSERT_TRUE(runUntil([&] { return !popup; }, 3));
    EXPECT_NEAR(now() - ended, c.removedAfter, Slack);
    EXPECT_FALSE(*c.flag);
    if (c.call) {
        // Counted after the removal, so a second report made during the exit would be caught.
        EXPECT_EQ(engine::logbook::count(c.call), 1u);
    } else {
        // The call lines in the table have the form class::method, so searching for the two colons
        // covers every level at once.
        EXPECT_FALSE(engine::logbook::contains("::")) << "no scene was called";
    }
}

TEST_P(CareEndTest, CloseLeavesWithoutACallback) {
    const EndCase& c = GetParam();
    if (c.closeRemovedAfter < 0) GTEST_SKIP() << "no close control";
    PopupFrame* p = c.open(*this);
    ASSERT_NE(p, nullptr);
    engine::WeakPtr<PopupFrame> popup(p);
    runFor(1.2);
    tap(onScreen(p->closeButton.get()));
    ASSERT_TRUE(popup && popup->leaving());
    // The exit began inside the tap, before it returned, so its start is dated one frame back.
    const double closed = now() - 1.0 / 60;
    ASSERT_TRUE(runUntil([&] { return !popup; }, 3));
    EXPECT_NEAR(now() - closed, c.closeRemovedAfter, Slack);
    EXPECT_FALSE(*c.flag);
    // Longer than the slowest callback in the table, 1.85 s, so a report that was merely delayed
    // would appear.
    runFor(2.5);
    EXPECT_FALSE(engine::logbook::contains("Phase")) << "closing reports nothing";
}

TEST_P(CareEndTest, BackKeyMidActivityLeavesNothingPending) {
    const EndCase& c = GetParam();
    PopupFrame* p = c.open(*this);
    ASSERT_NE(p, nullptr);
    engine::WeakPtr<PopupFrame> popup(p);
    runFor(3.1);  // the level's back key is live after 3.0 s
    // Clears the sounds of the opening, so the exit sound counted below can only come from the
    // back key.
    audio().clearCalls();
    back();
    // Gone as soon as the key returns: this way out has no exit animation, and so no exit sound
    // either.
    EXPECT_FALSE(popup);
    EXPECT_FALSE(*c.flag);
    // Outlasts the longest delay in the table, to show that no action or timer of the removed
    // pop-up is still alive.
    runFor(3.0);
    EXPECT_FALSE(engine::logbook::contains("Phase")) << "nothing of the pop-up fired";
    EXPECT_EQ(played("PopUp Window Exit.mp3"), 0u);
    EXPECT_EQ(findByClass<PopupFrame>(runningScene()), nullptr);
}

// --- make-up

class MakeupTest : public CarePopupTest {
protected:
    // Waits out the entry before handing the pop-up over, so tests can tap it straight away.
    Mack_Up* open() {
        level<Phase_4>(4)->MakeupOpen();
        Mack_Up* m = popup<Mack_Up>();
        runFor(1.2);
        return m;
    }
    // A thumbnail tap as its menu gives it, the category shown and open for taps.
    void pick(Mack_Up* m, int c, int n) {
        // Sets by hand what a real tap would find: the category chosen, taps allowed and the panel
        // at rest. Activating the menu item then needs no position on the screen, so thumbnails
        // out of view can be picked too.
        m->selectedCategory = c;
        m->panelTapAllowed = true;
        m->subPanel[c]->stopAllActions();
        m->thumbnailOf(c, n)->activate();
    }
};

TEST_F(MakeupTest, PicksAndUnpicks) {
    struct Case {
        int c, n;
        int* global;
        const char* overlay;
        // True for the blush alone, which appears with the pick; the others appear when the flying
        // copy lands.
        bool shownAtOnce;
    };
    const Case cases[] = {
        {1, 3, &SelectedLips, "Mackup_Char_Lips3.png", false},
        {2, 10, &SelectedBlush, "Mackup_Char_Blush10.png", true},
        {3, 2, &SelectedGlitter, "Mackup_Char_Glitter2.png", false},
        {4, 5, &SelectedEyelower, "Mackup_Char_EyeLower5.png", false},
        {5, 4, &SelectedSticker, "Mackup_Char_Sticker4.png", false},
        {6, 9, &SelectedEyeupper, "Mackup_Char_EyeUpper9.png", false},
    };
    Mack_Up* m = open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.overlay);
        pick(m, k.c, k.n);
        EXPECT_EQ(*k.global, k.n);
        engine::Sprite* over = m->overlayOf(k.c);
        // Visibility alone would not do, because the lips overlay can be visible with another
        // picture. Being shown means visible with the new file.
        EXPECT_EQ(over->isVisible() && over->getFileName() == k.overlay, k.shownAtOnce)
            << "before the flight lands";
        // The flight takes less than 0.25 s, after which the overlay must have the chosen picture.
        runFor(0.25);
        EXPECT_TRUE(over->isVisible());
        EXPECT_EQ(over->getFileName(), k.overlay);
        runFor(0.6);
        pick(m, k.c, k.n);
        EXPECT_EQ(*k.global, 0) << "the chosen thumbnail again takes it off";
        // Lips are never hidden: taking the colour off puts the plain lips, number 0, back. The
        // other overlays simply disappear.
        if (k.c == 1)
            EXPECT_EQ(over->getFileName(), "Mackup_Char_Lips0.png");
        else
            EXPECT_FALSE(over->isVisible());
        runFor(0.9);
    }
    // The sticker sits by parity.
    pick(m, 5, 3);
    runFor(0.3);
    EXPECT_EQ(m->overlayOf(5)->getPosition(), designPoint(497, 430));
}

TEST_F(MakeupTest, StickerAndEyeUpperPicksCheckNothing) {
    Mack_Up* m = open();
    // Leaves the eye upper, category 6, as the only one without a choice.
    for (int c : {1, 2, 3, 4, 5}) {
        pick(m, c, 1);
        runFor(0.9);
    }
    // Lets any sound started by these picks play, then clears the record, so the zero below is
    // about the sixth pick alone.
    runFor(1.6);
    audio().clearCalls();
    // The sixth category by the eye upper: no completion.
    pick(m, 6, 2);
    // Longer than the 1.6 s in which the lips pick below brings the sound, so silence means no
    // check was made and not a slow one.
    runFor(2.0);
    EXPECT_EQ(played("I AM LOOKING AWESOME AND GORGEOUS .mp3"), 0u);
    // A later lips pick finds all six.
    pick(m, 1, 2);
    runFor(1.6);
    EXPECT_EQ(played("I AM LOOKING AWESOME AND GORGEOUS .mp3"), 1u);
    EXPECT_EQ(m->panelFront->getOpacity(), 254);
    // All six categories are still chosen here, so the condition holds again and the count must
    // stay at one.
    pick(m, 2, 3);
    runFor(1.6);
    EXPECT_EQ(played("I AM LOOKING AWESOME AND GORGEOUS .mp3"), 1u) << "once per opening";
}

TEST_F(MakeupTest, DoneHandsOverAtThePressAndNothingChangesAfter) {
    Mack_Up* m = open();
    engine::WeakPtr<Mack_Up> alive(m);
    makeupDone(*this, m);
    EXPECT_EQ(logged("Phase_4::Show_Makeup"), 1u) << "done with no pick still reports";
    // Thumbnails count from 1 and 0 means no choice, so a sum of 0 shows that nothing was picked.
    EXPECT_EQ(SelectedLips + SelectedBlush + SelectedGlitter + SelectedEyelower + SelectedSticker +
                  SelectedEyeupper,
              0);
    // Three late inputs while the pop-up is leaving: done again, a thumbnail and a category
    // button. The thumbnail is activated directly, so it has to be refused by the pick itself and
    // not by a missed tap.
    makeupDone(*this, m);
    m->thumbnailOf(1, 2)->activate();
    tap(onScreen(m->mainButton[2].get()));
    EXPECT_EQ(SelectedLips, 0) << "a tap after done changes no choice";
    EXPECT_EQ(logged("Phase_4::Show_Makeup"), 1u);
    // Just past the 0.5 s that the make-up row gives for its removal.
    runFor(0.55);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(isMakeupOpen);
}

TEST_F(MakeupTest, ShrunkCategoryButtonsTakeNoTap) {
    Mack_Up* m = open();
    m->NextAction(nullptr);
    runFor(0.6);
    // Buttons 2 and 5 share a place; page 2 shows 5, and 2 is at scale 0.
    tap(onScreen(m->mainButton[5].get()));
    // Button 2 comes first in number and lies at the same place. If scale 0 were ignored in the
    // hit test, it could take the tap instead.
    EXPECT_EQ(m->selectedCategory, 5);
}

TEST_F(MakeupTest, EyesFollowTheFingerButNotOverThePanel) {
    Mack_Up* m = open();
    const engine::Point home = m->leftEyeball->getPosition();
    touchDown(designPoint(700, 700));
    touchMove(designPoint(700, 700));
    // An eyeball moves one hundredth of the way from its home to the finger: 300 units to the side
    // shift it by 3.
    EXPECT_NEAR(m->leftEyeball->getPositionX(), home.x + (designPoint(700, 700).x - home.x) * 0.01f, 1e-3);
    touchMove(onScreen(m->panelFront.get()));
    // Over the panel the eyes hold their last place; they neither follow the finger nor go home
    // until the touch ends.
    EXPECT_NEAR(m->leftEyeball->getPositionX(), home.x + (designPoint(700, 700).x - home.x) * 0.01f, 1e-3)
        << "still over the panel";
    touchCancel(designPoint(700, 700));
    EXPECT_EQ(m->leftEyeball->getPosition(), home) << "a cancelled touch sends them home";
}

// --- braid

TEST(ChotliBands, ImageProgressAndTargetByStroke) {
    struct Case {
        int count, level, style;
        const char* image;
        float percent;
        bool moves;
    };
    // The rows sit on the edges where the picture changes. The name starts with the level, and up
    // to stroke 100 ends in a plain step number. From 101 on it ends in the style and a 1, and
    // from 126 in the style and a 2: stroke 101 on level 10 with style 3 gives Step31, stroke 126
    // with style 2 gives Step22. A percentage of -1 goes with no picture, before the first change.
    const Case cases[] = {
        {25, 4, 1, "", -1, false},
        {26, 4, 1, "4ChotaliStyle_Step2.png", 20, false},
        {51, 10, 2, "10ChotaliStyle_Step3.png", 40, true},
        {100, 4, 3, "4ChotaliStyle_Step4.png", 60, true},
        {101, 10, 3, "10ChotaliStyle_Step31.png", 80, true},
        {125, 4, 4, "4ChotaliStyle_Step41.png", 80, true},
        {126, 10, 2, "10ChotaliStyle_Step22.png", 100, false},
        {127, 4, 1, "4ChotaliStyle_Step12.png", 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Chotli_Popup::bandImage(c.count, c.level, c.style), c.image);
        EXPECT_EQ(Chotli_Popup::bandFor(c.count).percent, c.percent);
        EXPECT_EQ(Chotli_Popup::bandFor(c.count).moves, c.moves);
    }
}

TEST_F(CarePopupTest, BraidFinishesOnceDespiteACloseTapAndCombsQuietly) {
    level<Phase_4>(4)->HairOpen();
    auto* p = popup<Chotli_Popup>();
    engine::WeakPtr<Chotli_Popup> alive(p);
    runFor(1.2);
    tap(onScreen(p->styleCard[1].get()));
    tap(onScreen(p->styleCard[2].get()));
    EXPECT_EQ(SelectedChotli, 2) << "a second card is ignored";
    // `braid` taps the first card as well, which is ignored like the third, and it returns with
    // the comb still held.
    braid(*this, p, 60);
    EXPECT_EQ(p->Hair_Count, 60);
    // One move per frame makes 60 moves last 1.0 s. Sounds at 0, 0.4 and 0.8 s are the most that
    // fit.
    EXPECT_LE(played("comb.mp3"), 3u) << "at most one comb sound every 0.4 s (60 strokes in 1.0 s)";
    // Carries on the same drag. 60 + 70 = 130 strokes, a little past the 128 with which `braid`
    // finishes a style, so some moves also arrive after the end.
    for (int i = 0; i < 70; ++i) touchMove(onScreen(p->hairTarget.get()) - engine::Point(i % 2, 80));
    EXPECT_TRUE(p->leaving());
    EXPECT_EQ(p->closeButton->getOpacity(), 254) << "the finished braid keeps its result";
    touchUp(designPoint(10, 10));
    // The close tap comes during the exit. It must neither start a second one nor cancel the
    // report.
    tap(onScreen(p->closeButton.get()));
    runFor(2.0);
    EXPECT_FALSE(alive);
    EXPECT_EQ(logged("Phase_4::Show_HairStyle"), 1u);
}

// --- germs

TEST_F(CarePopupTest, GermsSquashTheLowestLiveOneAndCheckOnce) {
    auto* p = add<Phase_9, Lice_View>(9, 1000, &isLiceOpen);
    runFor(1.2);
    // Two germs under one finger: germ 2 over germ 4.
    p->germ[1]->stopAllActions();
    p->germ[3]->stopAllActions();
    // Puts germ 4 exactly on germ 2, with both held still, so a single tap hits two live germs.
    p->germ[3]->setPosition(p->germ[1]->getPosition());
    tap(onScreen(p->germ[1].get()));
    EXPECT_TRUE(p->germSquashed[1]);
    // One tap squashes one germ: the search goes by index and stops at the first hit.
    EXPECT_FALSE(p->germSquashed[3]);
    // Shrunk to nothing in its loop: not even its centre is hit.
    p->germ[2]->stopAllActions();
    p->germ[2]->setScale(0);
    tap(onScreen(p->germ[2].get()));
    EXPECT_FALSE(p->germSquashed[2]);
    // Its own loop was stopped, so nothing else would bring it back to size, and `squashAll` skips
    // a germ at scale 0.
    p->germ[2]->setScale(designFactorX(), designFactorY());
    squashAll(*this, p);
    // Germ 2 was squashed before `squashAll` ran and is passed over there, so five means that no
    // germ was counted twice.
    EXPECT_EQ(p->squashCount, 5);
    EXPECT_EQ(p->closeButton->getOpacity(), 254) << "five down: the close control is spent";
    // The check comes two seconds after a squash. With five germs there could be several checks,
    // and the single exit sound below shows that one of them acted.
    runFor(2.1);
    EXPECT_TRUE(p->leaving());
    runFor(1.1);
    EXPECT_EQ(logged("Phase_9::Done_Lice"), 1u);
    EXPECT_EQ(played("PopUp Window Exit.mp3"), 1u);
}

TEST_F(CarePopupTest, GermsCreditLevelOneOnceAndItsSparkleOutlivesThePopup) {
    // First with the treatment not yet credited, then with it already credited, where the reward
    // must not be given again.
    for (int credited : {0, 1}) {
        SCOPED_TRACE(credited);
        auto* p = add<Phase1, Lice_View>(1, 100, &isLiceOpen);
        engine::WeakPtr<Lice_View> alive(p);
        auto* scene = dynamic_cast<Phase1*>(p->getParent());
        ASSERT_NE(scene, nullptr);
        // Set to true first, so that finding it false later can only be the pop-up's doing.
        P1_Back_Touch_Manage = true;
        Treatment_Donetool[1][4] = credited;
        runFor(1.1);
        squashAll(*this, p);
        for (int i = 0; i < 200 && !p->leaving(); ++i) step();
        ASSERT_TRUE(p->leaving());
        EXPECT_EQ(Treatment_Donetool[1][4], 1);
        EXPECT_FALSE(P1_Back_Touch_Manage);
        EXPECT_FALSE(scene->germ(1)->isVisible());
        // Counts the particle systems that have a file name, so other children of the particle
        // layer do not matter.
        const auto sparkles = [&] {
            int n = 0;
            for (const engine::Node* c : scene->particles()->getChildren())
                if (auto* ps = dynamic_cast<const engine::ParticleSystem*>(c)) n += ps->getFileName() != "";
            return n;
        };
        // Taken once the exit has begun, so the difference shows what was added after that.
        const int before = sparkles();
        // Just past the removal at 1.0 s. The sparkle must still appear, which is why it has to
        // belong to the scene and not to the pop-up.
        runFor(1.05);
        EXPECT_FALSE(alive);
        EXPECT_EQ(sparkles() - before, credited ? 0 : 1) << "the sparkle at 1.0 s, from the scene";
        EXPECT_EQ(scene->boardButton()->getRotation(), 0);
        // Brings the time since the exit began to 2.05 s, past the 1.8 s at which the board starts
        // to turn.
        runFor(1.0);
        EXPECT_EQ(scene->boardButton()->getRotation() != 0, !credited) << "the board spins from 1.8 s";
        runFor(2.0);
    }
}

// --- laces

TEST_F(CarePopupTest, LacesSearchInOrderOneTapAtATime) {
    auto* p = add<Phase_9, Cloth_Fit_Popup>(9, 1000, &isClothPopUp);
    runFor(1.1);
    // Lace 1's area over lace 2's: lace 2 is searched first.
    p->laceHitArea[0]->setPosition(p->laceHitArea[2]->getPosition());
    // Lace k, counted from 0, answers to hit area 2k, so area 2 belongs to `tiedLace[1]`.
    tap(onScreen(p->laceHitArea[2].get()));
    EXPECT_TRUE(p->tiedLace[1]->isVisible());
    EXPECT_FALSE(p->tiedLace[0]->isVisible());
    // Area 0 still lies over area 2, but lace 2 is tied now, so this tap would reach lace 1 if it
    // were not too soon.
    tap(onScreen(p->laceHitArea[0].get()));
    EXPECT_FALSE(p->tiedLace[0]->isVisible()) << "inside 0.2 s: unseen";
    runFor(0.25);
    tap(onScreen(p->laceHitArea[0].get()));
    EXPECT_TRUE(p->tiedLace[0]->isVisible());
    // The tap made too early is not counted; otherwise this would be 3 and the activity would end
    // one lace short.
    EXPECT_EQ(p->tapCount, 2);
    // Ties the other four laces, 2 + 4 = 6, waiting out the 0.2 s pause before each.
    for (int k = 2; k < 6; ++k) {
        runFor(0.25);
        tap(onScreen(p->laceHitArea[2 * k].get()));
    }
    EXPECT_FALSE(p->isTouchEnabled()) << "the sixth lace: touch off through the exit";
    // The pause after a tap ends in this time. Its end must not turn touch on again once the exit
    // has begun.
    runFor(0.25);
    EXPECT_FALSE(p->isTouchEnabled());
    runFor(1.5);
    EXPECT_EQ(logged("Phase_9::Done_ClothFit"), 1u);
}

// --- shoes and food

TEST_F(CarePopupTest, DragAndPlaceEndsAndRefusesAgain) {
    struct Case {
        const char* name;
        bool food;
        int base;
        float ending;
        std::size_t putSounds;
    };
    // The bar does not end at 100 on every base: plates 1, 2 and 4 finish at 99, and the pop-up
    // must leave all the same. A food item makes a sound when it is let go and a shoe part makes
    // none.
    const Case cases[] = {{"shoe", false, 1, 100, 0},
                          {"plate1", true, 1, 99, 1},
                          {"plate2", true, 2, 99, 1},
                          {"plate3", true, 3, 100, 1},
                          {"plate4", true, 4, 99, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragPlace* p = nullptr;
        if (c.food) {
            level<Phase_10>(10)->FoodOpen();
            p = popup<Food_PopUp>();
        } else {
            p = add<Phase_9, Shoose_PopUp>(3, 1000, &isShoosePopUp);
        }
        runFor(1.1);
        tap(onScreen(p->base[c.base - 1].get()));
        runFor(1.0);
        // A failed drop goes home.
        engine::Sprite* first = p->item[c.base - 1][0].get();
        const engine::Point start = first->getPosition();
        // Moves the item by only 5 units each way, too little to reach its marker, so letting go
        // must send it home.
        drag(onScreen(first), onScreen(first) + engine::Point(5, 5), 0.1);
        // Taken again on its way home, it stays under the finger.
        runFor(0.05);
        const engine::Point caught = onScreen(first);
        touchDown(caught);
        // Holds longer than the way home takes. If that movement were still running, the item
        // would slide from under the finger.
        runFor(0.3);
        EXPECT_TRUE(p->holdingItem);
        EXPECT_NEAR(onScreen(first).x, caught.x, 1);
        EXPECT_NEAR(onScreen(first).y, caught.y, 1);
        touchUp(caught);
        runFor(0.3);
        // Home has to be the place stored at the start. Had it been taken again when the item was
        // caught on its way, it would end there instead.
        EXPECT_EQ(first->getPosition(), start);
        // Two failed drops so far. The sound record is cleared when a level is opened, so earlier
        // cases do not add to it.
        EXPECT_EQ(played("put sound.mp3"), 2 * c.putSounds);
        // Two placements 0.1 s apart, then a placed item is not picked again.
        placeOne(*this, p, c.base, 0);
        // The second item goes down shortly after the first, so both must count even if the first
        // is still settling.
        runFor(0.1);
        placeOne(*this, p, c.base, 1);
        EXPECT_EQ(p->placedCount, 2);
        tap(onScreen(first));
        EXPECT_FALSE(p->holdingItem) << "a placed item stays";
        for (int i = 2; i < p->dragValues().bases[c.base - 1].items; ++i) placeOne(*this, p, c.base, i);
        // The bar moves over time, so it is read only after it has had time to reach its end.
        runFor(0.3);
        EXPECT_FLOAT_EQ(p->progressBar->getPercentage(), c.ending);
        EXPECT_TRUE(p->leaving());
    }
}

// --- wound

TEST_F(CarePopupTest, WoundTakesTwentyTwoStepsWhateverTheSpeed) {
    auto* p = add<Phase_9, Injury_PopUp>(9, 1000, &isInjurtyPopUp);
    step();
    // Still entering (content at scale ~0): the touch meets the pad where it stands in the content.
    touchDown(p->cottonPad->getPosition());
    // The finger stays 60 below the wound because the pad is carried above it; this puts the pad
    // over the wound.
    const engine::Point over = p->wound->getPosition() - engine::Point(0, 60);
    // Rubbing every frame counts at most one step each 0.3 s.
    for (int i = 0; i < 18 * 21 && p->rubCount < 21; ++i) touchMove(over + engine::Point(i % 2, 0));
    EXPECT_EQ(p->rubCount, 21);
    EXPECT_EQ(p->wound->getOpacity(), 24);
    // One step short of the end: the wound is faint, yet nothing has been reported.
    EXPECT_EQ(logged("Phase_9::Done_Injury"), 0u);
    // A step needs 0.3 s, or 18 frames, so 30 leaves room for exactly one more.
    for (int i = 0; i < 30 && p->rubCount < 22; ++i) touchMove(over + engine::Point(i % 2, 0));
    EXPECT_EQ(p->rubCount, 22);
    EXPECT_EQ(p->wound->getOpacity(), 2);
    EXPECT_EQ(p->cottonDirt->getOpacity(), 220);
    EXPECT_EQ(logged("Phase_9::Done_Injury"), 1u) << "at once";
    // The bar fills over a short time, while the report above came with the step itself.
    runFor(0.3);
    EXPECT_FLOAT_EQ(p->progressBar->getPercentage(), 100);
    // Saturation: more steps never wrap the wound round.
    p->Mark_Opacity();
    EXPECT_EQ(p->wound->getOpacity(), 2) << "the exit has begun: no more steps";
}

TEST_F(CarePopupTest, RubSoundFollowsTheFingerOverTheWound) {
    auto* p = add<Phase_3, Injury_PopUp>(3, 2000, &isInjurtyPopUp);
    runFor(1.2);
    const engine::Point wound = onScreen(p->wound.get());
    touchDown(onScreen(p->cottonPad.get()));
    // The pad over the rub area with the finger below the wound: steps, no sound.
    for (int i = 0; i < 40; ++i) touchMove(wound + engine::Point(i % 2, -70));
    // Steps follow the pad and the sound follows the finger, so rubbing from below cleans without
    // a sound.
    EXPECT_GT(p->rubCount, 0);
    EXPECT_EQ(played("cotton rub.mp3"), 0u);
    // The finger over the wound for a second: the sound at most every 0.55 s.
    for (int i = 0; i < 60; ++i) touchMove(wound + engine::Point(i % 2, 0));
    // In one second of rubbing, sounds fit at 0 and 0.55 s; a third would come at 1.1 s.
    EXPECT_EQ(played("cotton rub.mp3"), 2u);
    EXPECT_TRUE(audio().isEffectPlaying(p->rubSoundId));
    // The last sound may still be playing when the finger lifts, so it has to be stopped by its id
    // and not left to run out.
    touchUp(wound);
    EXPECT_FALSE(audio().isEffectPlaying(p->rubSoundId)) << "lifting the finger silences it";
}

// --- a cancelled touch ends like a lifted one

TEST_F(CarePopupTest, CancelledTouchesEndTheDrag) {
    {
        // The blocks open a new level each, so nothing still held by one pop-up can carry over to
        // the next.
        auto* p = add<Phase_9, Injury_PopUp>(9, 1000, &isInjurtyPopUp);
        touchDown(p->cottonPad->getPosition());
        EXPECT_TRUE(p->holdingItem);
        touchMove(designPoint(300, 300));
        touchCancel(designPoint(300, 300));
        EXPECT_FALSE(p->holdingItem) << "pad";
    }
    {
        level<Phase_10>(10)->FoodOpen();
        auto* p = popup<Food_PopUp>();
        runFor(1.1);
        tap(onScreen(p->base[0].get()));
        runFor(1.0);
        touchDown(onScreen(p->item[0][0].get()));
        EXPECT_TRUE(p->holdingItem);
        touchCancel(designPoint(100, 100));
        EXPECT_FALSE(p->holdingItem) << "food item";
        // A cancelled food item is treated as a failed drop, sound included.
        EXPECT_EQ(played("put sound.mp3"), 1u);
    }
    {
        auto* p = add<Phase_9, Shoose_PopUp>(3, 1000, &isShoosePopUp);
        runFor(1.1);
        tap(onScreen(p->base[0].get()));
        runFor(1.0);
        touchDown(onScreen(p->item[0][0].get()));
        EXPECT_TRUE(p->holdingItem);
        touchCancel(designPoint(100, 100));
        EXPECT_FALSE(p->holdingItem) << "shoe part";
    }
    {
        level<Phase_4>(4)->HairOpen();
        auto* p = popup<Chotli_Popup>();
        runFor(1.2);
        tap(onScreen(p->styleCard[0].get()));
        // The comb cannot be taken until the style has been set up, the same 3.1 s that `braid`
        // waits.
        runFor(3.1);
        touchDown(onScreen(p->comb.get()));
        // `combState` is 100 while the finger holds the comb and 0 when it is free. One left at
        // 100 after a cancel would stay held with no finger on it.
        EXPECT_EQ(p->combState, 100);
        touchCancel(designPoint(100, 100));
        EXPECT_EQ(p->combState, 0) << "comb";
    }
}
