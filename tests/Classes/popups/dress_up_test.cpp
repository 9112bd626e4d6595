// The dress-up activity: its timeline, the column and its pages, the
// thumbnail pages and locks, voices, the wardrobe, completion and both
// endings.

#include <engine/actions/action.h>
#include <engine/audio/recording_audio.h>
#include <engine/director/director.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <functional>
#include <set>

#include "dress_fixture.h"
#include "kit/SettingPanel.h"
#include "shell/Common_Ending_Story.h"

namespace {

// Points tapped in the tests: the column's two page buttons and the done button.
const engine::Point Up(67, 913), Down(70, 263), Done(715, 238);
// The column's three places, reused by each page. Page 1 puts categories 1 to 3 there, page 2 has
// 4 to 6, and page 3 has 7 and 8 with the third place empty.
const engine::Point Slot1(80, 796), Slot2(80, 585), Slot3(80, 379);

}  // namespace

TEST_F(DressUpTest, NothingInTheColumnAnswersBeforeTwoSecondsNorTheBackKeyBeforeThree) {
    Dress_Up* d = openRoom();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(analytics().back(), "morrowvale_Dress_Up");
    EXPECT_EQ(d->mainUpButton->getOpacity(), 50) << "dead while hidden";
    runFor(1.0);
    audio().clearCalls();
    // Slot1 is left out because category 1 is already selected, so a tap there would prove
    // nothing.
    for (engine::Point p : {Up, Down, Slot2, Slot3, Done}) tap(p);
    EXPECT_EQ(d->mainPage, 1);
    EXPECT_EQ(d->selectedCategory, 1);
    EXPECT_EQ(audio().countOf("playEffect", "tap button.mp3"), 0u);

    runFor(1.0);  // 2.0 s: the column comes in; its page buttons show 0.3 s later
    tap(Down);
    EXPECT_EQ(d->mainPage, 1) << "the down button still waits to show";
    back();
    EXPECT_EQ(runningScene()->getChildren().front(), d) << "no back key before 3.0 s";
    // Brings the clock past 2.3 s, when the page buttons have appeared, and the same tap now
    // counts.
    runFor(0.4);
    tap(Down);
    EXPECT_EQ(d->mainPage, 2);
    // Works out the wait from the clock instead of a fixed sum, so time spent in the taps does not
    // matter. It ends just after 3.0 s, when the back key starts to work.
    runFor(3.0 - (now() - opened) + 0.05);
    back();
    step();
    EXPECT_STREQ(runningScene()->className(), "RoundFadeTransition");
}

TEST_F(DressUpTest, TheColumnPagesStopAtOneAndThreeAndIgnoreTapsWhileTheyPulse) {
    Dress_Up* d = openRoom();
    // Past the 2.3 s at which the page buttons show, so the refusal at page 1 comes from the page
    // limit and not from the opening delay.
    runFor(2.5);
    tap(Up);
    EXPECT_EQ(d->mainPage, 1) << "nothing above page 1";
    tap(Down);
    tap(Down);
    EXPECT_EQ(d->mainPage, 2) << "the 0.6 s pulse ignores a second tap";
    runFor(0.6);
    tap(Down);
    EXPECT_EQ(d->mainPage, 3);
    // The button dims to 150 at the last page but stays on screen; tapping it again below leaves
    // the page at 3.
    EXPECT_EQ(d->mainDownButton->getOpacity(), 150);
    runFor(0.6);
    tap(Down);
    EXPECT_EQ(d->mainPage, 3);
    // Page 3 shows buttons 7 and 8 only; a tap on a slot of a hidden button picks nothing.
    runFor(0.6);
    // Scale tells shown buttons from hidden ones: a hidden button sits at exactly 0. The shown one
    // is given some room instead of being held to exactly 1.
    EXPECT_GT(d->mainButton[7]->getScale(), 0.9f);
    EXPECT_EQ(d->mainButton[1]->getScale(), 0.0f);
    tap(Slot3);
    EXPECT_EQ(d->selectedCategory, 1);
    // The first place on page 3 is category 7, after two pages of three.
    tap(Slot1);
    EXPECT_EQ(d->selectedCategory, 7);
    EXPECT_TRUE(logContains("SelectedItem===7"));
    tap(Up);
    runFor(0.6);
    tap(Up);
    EXPECT_EQ(d->mainPage, 1);
    EXPECT_EQ(d->mainUpButton->getOpacity(), 150);
}

TEST_F(DressUpTest, ThumbnailPagesStopAtTheirEndsAndLockTaps) {
    Dress_Up* d = openRoom();
    runFor(3.0);
    // Activates the buttons directly, so the test does not depend on where they sit on screen.
    auto next = [&] { d->subNextButton->activate(); };
    auto prev = [&] { d->subPrevButton->activate(); };
    prev();
    EXPECT_EQ(d->subPage, 1) << "no page before the first";
    // Each round asks for two pages and gets one, because the second call falls inside the 0.5 s
    // lock. The 0.55 s wait then clears the lock for the next round, so the pages run 2, 3, 4, 5.
    for (int page = 2; page <= 5; ++page) {
        next();
        next();  // locked for 0.5 s after a page change
        EXPECT_EQ(d->subPage, page);
        runFor(0.55);
    }
    EXPECT_EQ(d->subNextButton->getOpacity(), 50) << "the dresses have five pages";
    next();
    EXPECT_EQ(d->subPage, 5);
    runFor(0.5);
    // Dress 18 is on the fifth page and dress 2 on the first, so one is at full size and the other
    // at 0.
    EXPECT_EQ(d->thumbnailOf(1, 18)->getScale(), 1.0f);
    EXPECT_EQ(d->thumbnailOf(1, 2)->getScale(), 0.0f);
    prev();
    EXPECT_EQ(d->subPage, 4);
    EXPECT_EQ(d->subNextButton->getOpacity(), 255);

    // A thumbnail tap locks thumbnails and pages for 0.8 s; a category tap is never locked.
    runFor(0.6);
    // Dress 14 is on page 4, the page now open. The calls that follow it come within the 0.8 s
    // lock, so neither dress 15 nor the next page is taken.
    d->thumbnailOf(1, 14)->activate();
    EXPECT_EQ(SelectedDress, 14);
    d->thumbnailOf(1, 15)->activate();
    next();
    EXPECT_EQ(SelectedDress, 14);
    EXPECT_EQ(d->subPage, 4);
    tap(Slot2);
    EXPECT_EQ(d->selectedCategory, 2);
    EXPECT_EQ(d->subPage, 1) << "a new category opens on its first page";
    // Outlasts the 0.8 s lock, so when dress 15 is refused below, the reason can only be that its
    // category is not selected.
    runFor(0.85);
    d->thumbnailOf(1, 15)->activate();
    EXPECT_EQ(SelectedDress, 14) << "only the selected category's thumbnails answer";
    d->thumbnailOf(2, 3)->activate();
    EXPECT_EQ(SelectedShoes, 3);
}

// Declared early because the callbacks in VoiceCase take a reference to it.
class DressUpVoiceTest;

namespace {

// One voice situation: what happens first, which button is then tapped, and the prompt that tap
// should play.
struct VoiceCase {
    const char* name;
    // Run before the category tap (the room is 3.0 s old).
    std::function<void(DressUpVoiceTest&, Dress_Up*)> before;
    engine::Point button;
    const char* prompt;  // nullptr: none may play
};

void PrintTo(const VoiceCase& c, std::ostream* os) { *os << c.name; }

// Seven prompts for eight categories, since socks have none. The spelling and the space before the
// dot are part of the names and must match exactly.
const char* const AllPrompts[] = {"SELECT A DRESS.mp3",         "SELECT THE FOOT WARE .mp3",
                                  "SELECT THE CROWN .mp3",      "CHOOSE A NECKLESS .mp3",
                                  "CHOOSE NICE EAR RINGS .mp3", "SELECT A BRACSLETE .mp3",
                                  "CHOOSE HAND BAG .mp3"};

}  // namespace

// Makes the two helpers public, so the callbacks in the table, which are not members, can call
// them through the reference.
class DressUpVoiceTest : public DressUpTest, public ::testing::WithParamInterface<VoiceCase> {
public:
    void runFor(double s) { DressUpTest::runFor(s); }
    void tap(engine::Point p) { DressUpTest::tap(p); }
};

TEST_P(DressUpVoiceTest, CategoryPromptsWaitForTheVoiceBefore) {
    const VoiceCase& c = GetParam();
    Dress_Up* d = openRoom();
    runFor(3.0);
    if (c.before) c.before(*this, d);
    // Forgets anything played by the setup step, so only the tap below is counted.
    audio().clearCalls();
    tap(c.button);
    std::size_t prompts = 0;
    // Adds up all the prompts, so a wrong one played beside or instead of the expected one is
    // noticed.
    for (const char* p : AllPrompts) prompts += audio().countOf("playEffect", p);
    if (c.prompt) {
        EXPECT_EQ(audio().countOf("playEffect", c.prompt), 1u);
        EXPECT_EQ(prompts, 1u);
    } else {
        EXPECT_EQ(prompts, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DressUpVoiceTest,
    ::testing::Values(VoiceCase{"ShoesFirst", nullptr, Slot2, "SELECT THE FOOT WARE .mp3"},
                      VoiceCase{"TheSelectedCategoryDoesNothing", nullptr, Slot1, nullptr},
                      VoiceCase{"APromptBusiesTheNextForTwoAndAHalfSeconds",
                                [](DressUpVoiceTest& t, Dress_Up*) {
                                    t.tap(Slot2);
                                    t.runFor(2.4);
                                },
                                Slot3, nullptr},
                      VoiceCase{"AfterTwoAndAHalfSeconds",
                                [](DressUpVoiceTest& t, Dress_Up*) {
                                    t.tap(Slot2);
                                    t.runFor(2.55);
                                },
                                Slot3, "SELECT THE CROWN .mp3"},
                      VoiceCase{"PraiseBusiesForTwoSeconds",
                                [](DressUpVoiceTest& t, Dress_Up* d) {
                                    d->Appriciation();
                                    t.runFor(1.9);
                                },
                                Slot2, nullptr},
                      VoiceCase{"AfterPraise",
                                [](DressUpVoiceTest& t, Dress_Up* d) {
                                    d->Appriciation();
                                    t.runFor(2.05);
                                },
                                Slot2, "SELECT THE FOOT WARE .mp3"},
                      VoiceCase{"SocksHaveNone",
                                [](DressUpVoiceTest& t, Dress_Up*) {
                                    t.tap(Down);
                                    // Outlasts the 0.6 s pulse of the page button. Slot2 on page 2
                                    // is then category 5, the socks.
                                    t.runFor(0.7);
                                },
                                Slot2, nullptr},
                      VoiceCase{"ACategoryWithAnItemHasNone",
                                [](DressUpVoiceTest&, Dress_Up* d) { d->categoryChosen[2] = true; }, Slot2,
                                nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DressUpTest, PraiseHasTwelveLinesAndTheOpeningVoiceTwo) {
    Dress_Up* d = openRoom();
    runFor(0.55);
    // Either opening line may be picked, so the two counts are added and must come to one.
    EXPECT_EQ(audio().countOf("playEffect", "IT'S DRESSING TIME .mp3") +
                  audio().countOf("playEffect", "STARTING VOCAL.mp3"),
              1u);
    std::set<std::string> heard;
    // The line is picked at random. If all twelve are equally likely, the chance that 200 picks
    // miss one of them is below one in a million.
    for (int i = 0; i < 200; ++i) {
        audio().clearCalls();
        // No time runs in this loop, so the busy mark has to be cleared by hand or only the first
        // round would speak.
        d->vocalBusy = false;
        d->Appriciation();
        d->Appriciation();  // busy: nothing
        // An assertion, because reading the first call below needs at least one to exist.
        ASSERT_EQ(audio().countOf("playEffect"), 1u);
        heard.insert(audio().callsOf("playEffect").front().file);
    }
    EXPECT_EQ(heard.size(), 12u) << "\"GOOD CHOICE.mp3\" and \"GOOD CHOICE .mp3\" are two";
}

TEST_F(DressUpTest, ThePrincessChangesWhenTheItemLandsNotAtTheTap) {
    Dress_Up* d = openRoom();
    runFor(3.0);
    pick(d, 6, 9);
    EXPECT_EQ(SelectedEairRing, 9) << "committed at the tap";
    EXPECT_TRUE(d->categoryChosen[6]);
    EXPECT_FALSE(wears(d, "earring/earring_R/earring_R_09"));
    EXPECT_TRUE(d->flyingItem[6]->isVisible());
    EXPECT_EQ(d->flyingItem[6]->getFileName(), "DressUp__Char_Earring9.png");
    // The flight takes about 0.4 s: at 0.35 s the earrings are still in the air, and at 0.45 s
    // they are on.
    runFor(0.35);
    EXPECT_FALSE(wears(d, "earring/earring_L/earring_L_09"));
    runFor(0.1);
    EXPECT_TRUE(wears(d, "earring/earring_R/earring_R_09"));
    EXPECT_TRUE(wears(d, "earring/earring_L/earring_L_09"));
    EXPECT_FALSE(d->flyingItem[6]->isVisible());
    EXPECT_EQ(audio().countOf("playEffect", "Sparkle 2.mp3"), 1u);
    EXPECT_NE(d->thumbnailOf(6, 9)->getActionByTag(0xD7E55), nullptr) << "the worn thumbnail wobbles";

    // The bag sparkles at the tap.
    audio().clearCalls();
    pick(d, 8, 3);
    EXPECT_EQ(audio().countOf("playEffect", "Sparkle 4.mp3"), 1u);
    runFor(0.5);
    // Still one after the landing, so the bag's sound belongs to the tap alone and is not
    // repeated.
    EXPECT_EQ(audio().countOf("playEffect", "Sparkle 4.mp3"), 1u);
    EXPECT_TRUE(wears(d, "Hand_bag/Hand_bag_3"));
}

TEST_F(DressUpTest, TakingOffGoesBackToThePlainDressPairNineteenOrBare) {
    SelectedCrown = 3;  // left from an earlier opening
    Dress_Up* d = openRoom();
    runFor(3.0);
    // The opening look ignores the stale 3 and shows crown 15, so the number kept and the crown
    // worn disagree here.
    ASSERT_TRUE(wears(d, "Crown/Crown_15"));

    // A stale global makes the first tap a take-off: no flight, the crown family bare.
    pick(d, 3, 3);
    EXPECT_EQ(SelectedCrown, 0);
    EXPECT_FALSE(d->categoryChosen[3]);
    EXPECT_FALSE(d->flyingItem[3]->isVisible());
    EXPECT_FALSE(wears(d, "Crown/Crown_15"));

    pick(d, 1, 6);
    runFor(0.5);
    ASSERT_TRUE(wears(d, "Dress/dress_6"));
    EXPECT_FALSE(wears(d, "Dress/dress_1_Back"));
    // Tapping the item already selected takes it off. The princess changes at once, with no flight
    // to wait for.
    pick(d, 1, 6);
    EXPECT_EQ(SelectedDress, 1);
    EXPECT_TRUE(wears(d, "Dress/dress_1"));
    EXPECT_TRUE(wears(d, "Dress/dress_1_Back"));
    EXPECT_FALSE(wears(d, "Dress/dress_6"));
    EXPECT_TRUE(d->categoryChosen[1]) << "still counts for the completion";
    // The wobble must be stopped and the turn put back to 0, or the thumbnail would stay tilted
    // wherever the wobble left it.
    EXPECT_EQ(d->thumbnailOf(1, 6)->getActionByTag(0xD7E55), nullptr);
    EXPECT_EQ(d->thumbnailOf(1, 6)->getRotation(), 0.0f);

    pick(d, 2, 4);
    runFor(0.5);
    pick(d, 2, 4);
    EXPECT_EQ(SelectedShoes, 0);
    // The plain pair is drawn although the selection is 0, so the number alone does not tell what
    // she has on her feet.
    EXPECT_TRUE(wears(d, "Shoes/Shose_R/Shose_R_19"));
    EXPECT_FALSE(wears(d, "Shoes/Shose_R/Shose_R_04"));

    pick(d, 7, 12);
    runFor(0.5);
    pick(d, 7, 12);
    EXPECT_EQ(SelectedBracelet, 0);
    EXPECT_FALSE(wears(d, "Breceletes/Breceletes_12"));
}

TEST_F(DressUpTest, CompletionRunsOnceWhenAllEightAreOn) {
    Dress_Up* d = openRoom();
    runFor(3.0);
    for (int c = 1; c <= 7; ++c) {
        pick(d, c, 2);
        runFor(0.5);
    }
    // Longer than completion would need, so the hidden button shows that seven items are not
    // enough, not that the test looked too early.
    runFor(2.0);
    EXPECT_EQ(d->doneButton->getOpacity(), 0) << "seven of eight";
    tap(Done);
    EXPECT_FALSE(d->leaving);

    pick(d, 8, 2);
    // The flight of 0.4 s plus 1.45 s ends just before the closing voice; the next 0.1 s crosses
    // the point 1.5 s after the landing.
    runFor(0.4 + 1.45);
    EXPECT_EQ(audio().countOf("playEffect", "I LOOK BEAUTIFUL AND LOVE TO SEE MYSELF .mp3"), 0u);
    runFor(0.1);
    EXPECT_EQ(audio().countOf("playEffect", "I LOOK BEAUTIFUL AND LOVE TO SEE MYSELF .mp3"), 1u);
    EXPECT_EQ(d->doneButton->getOpacity(), 255);
    EXPECT_EQ(d->panelBack[1]->getOpacity(), 254);
    runFor(0.2);
    EXPECT_EQ(audio().countOf("playEffect", "particle 2.mp3"), 1u);

    // Taking off does not hide done; another landing does not complete again.
    pick(d, 8, 2);
    EXPECT_EQ(d->doneButton->getOpacity(), 255);
    runFor(1.0);
    // A bag lands again and all eight are on once more. The 2.5 s wait covers the flight and the
    // 1.5 s delay, so a second completion would have been heard.
    pick(d, 8, 5);
    runFor(2.5);
    EXPECT_EQ(audio().countOf("playEffect", "I LOOK BEAUTIFUL AND LOVE TO SEE MYSELF .mp3"), 1u);
}

TEST_F(DressUpTest, DoneInTheRoomLeavesOnceForTheLevelMap) {
    Dress_Up* d = openRoom();
    runFor(3.0);
    dressAll(d);
    // The last item was picked 0.5 s ago, which makes 2.1 s in all. That covers the 0.4 s flight
    // and the 1.5 s delay before done appears.
    runFor(1.6);
    ASSERT_EQ(d->doneButton->getOpacity(), 255);
    tap(Done);
    // Taken after the tap, so the wait below is measured from the press even if the back key uses
    // some time.
    const double pressed = now();
    EXPECT_EQ(d->doneButton->getOpacity(), 254);
    EXPECT_FALSE(d->isTouchEnabled());
    EXPECT_FALSE(d->isKeypadEnabled());
    back();  // during the 0.3 s wait
    // Ends 0.25 s after the press, still inside the 0.3 s wait, so the room must be in place. The
    // next 0.1 s passes the limit and the transition starts.
    runFor(0.25 - (now() - pressed));
    EXPECT_EQ(runningScene()->getChildren().front(), d);
    runFor(0.1);
    EXPECT_STREQ(runningScene()->className(), "RoundFadeTransition");
    // Another key press, now during the transition. The single Level_Screen entry below shows that
    // neither press caused a second exit.
    back();
    runFor(1.6);
    EXPECT_STREQ(runningScene()->getChildren().front()->className(), "Level_Screen");
    auto names = analytics();
    EXPECT_EQ(std::count(names.begin(), names.end(), "morrowvale_Level_Screen"), 1);
    EXPECT_EQ(sett12_call.get(), nullptr) << "the room's fan went with it";
}

TEST_F(DressUpTest, DoneOverALevelHandsOverToTheEndingPage) {
    Dress_Up* d = openFinale();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(isDressup);
    EXPECT_EQ(d->getZOrder(), 1000);
    EXPECT_EQ(d->getTag(), engine::Node::kInvalidTag);
    EXPECT_EQ(level->fan()->previousButton->getPositionX(), 50 + 170);
    EXPECT_EQ(sett12_call.get(), nullptr) << "no fan of its own";
    // Past the 3.0 s at which the room's back key would start to work, so time is not what holds
    // it back here.
    runFor(3.0);
    d->keyBackClicked();
    EXPECT_EQ(runningScene()->getChildren().front(), level) << "the level's back key applies, not its own";

    dressAll(d);
    runFor(1.6);
    tap(Done);
    // Just over the 0.3 s wait that follows done.
    runFor(0.35);
    // The ending page is looked for under the dress-up because it becomes its child. The dress-up
    // therefore has to stay alive, and its controls are moved far off screen instead.
    auto* page = findByClass<Common_Ending_Story>(d);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getParent(), d);
    EXPECT_EQ(page->getZOrder(), 1000);
    ASSERT_NE(page->firstSkeleton, nullptr);
    // The page's own princess is hidden, and the dressed one is moved and scaled to take her
    // place.
    EXPECT_FALSE(page->firstSkeleton->isVisible());
    EXPECT_EQ(d->princessSkeleton->getPosition(), engine::Point(240, 50));
    EXPECT_FLOAT_EQ(d->princessSkeleton->getScaleX(), 0.9f);
    // The list names its element type because the controls have different classes and are handled
    // here through their common base.
    for (engine::Node* parked : std::initializer_list<engine::Node*>{
             d->doneButton, d->mainPanel, d->mainButton[1], d->subPanel[3], d->subNextButton})
        EXPECT_EQ(parked->getPosition(), engine::Point(10000, 10000));

    // Brackets the start of the speech: not yet at 1.25 s after the tap, begun at 1.35 s.
    runFor(0.9);
    EXPECT_NE(d->princessSkeleton->getCurrent(1)->getAnimationName(), "Speech");
    runFor(0.1);
    engine::skeleton::TrackEntry* entry = d->princessSkeleton->getCurrent(1);
    std::vector<std::string> queue;
    // Follows the track from the entry now playing through those waiting behind it, so the whole
    // order is compared: three times Speech, then back to Idle.
    for (; entry; entry = entry->getNext()) queue.push_back(entry->getAnimationName());
    EXPECT_EQ(queue, (std::vector<std::string>{"Speech", "Speech", "Speech", "Idle"}));
}

TEST_F(DressUpTest, TheIdleQueueHoldsOneEntryWhateverIdleEBsLength) {
    Dress_Up* d = openRoom();
    std::size_t longest = 0, idleEB = 0;
    // Looks at every one of 1,800 frames, since a queue that grew for a moment could be missed by
    // checking only at the end.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        step();
        std::size_t queued = 0;
        engine::skeleton::TrackEntry* current = d->princessSkeleton->getCurrent(1);
        ASSERT_NE(current, nullptr);
        // Starts at the entry after the current one, so only waiting animations are counted.
        for (auto* e = current->getNext(); e; e = e->getNext()) ++queued;
        longest = std::max(longest, queued);
        if (current->getAnimationName() == "Idle_EB") ++idleEB;
    }
    EXPECT_LE(longest, 1u);
    // Without this the limit above could hold simply because Idle_EB had not been picked.
    EXPECT_GT(idleEB, 0u) << "the long idle did play";
}

TEST_F(DressUpTest, AMissingEndingPageOrPrincessFileIsNoCrash) {
    // Must come before the opening, so that the level, the princess and the ending page all start
    // with no files to find.
    useAssets({"/nonexistent"});
    Dress_Up* d = openFinale();
    ASSERT_NE(d, nullptr);
    runFor(3.0);
    // Goes through the whole activity, since each pick and landing works on a skeleton without
    // slots.
    dressAll(d);
    runFor(1.6);
    tap(Done);
    runFor(2.0);
    EXPECT_TRUE(logContains("character slots: the skeleton has no slots"));
    // The ending page is still made, so done leads onward even with nothing to draw.
    EXPECT_NE(findByClass<Common_Ending_Story>(d), nullptr);
}

TEST_F(DressUpTest, ALandingDuringAPageScaleInLeavesTheThumbnailsWhole) {
    Dress_Up* d = openRoom();
    runFor(3.0);
    // The dress lands about 0.4 s from here, which is the time the two taps below have to fit
    // into.
    pick(d, 1, 3);
    // Away and back before the dress lands: its page scales in again as it lands.
    tap(Slot2);
    tap(Slot1);
    runFor(0.15);
    // Confirms that the thumbnails are still small at this moment, so the landing falls in the
    // middle of their scaling and the test covers the overlap it is meant for.
    EXPECT_LT(d->thumbnailOf(1, 2)->getScale(), 0.5f) << "the page goes out and comes back";
    runFor(1.0);
    EXPECT_TRUE(wears(d, "Dress/dress_3"));
    // Each thumbnail of the page must end at full size, the worn one included, although its wobble
    // started while it was still growing.
    for (int n : Dress_Up::pageItems(1, 1)) EXPECT_FLOAT_EQ(d->thumbnailOf(1, n)->getScale(), 1.0f) << n;
    EXPECT_NE(d->thumbnailOf(1, 3)->getActionByTag(0xD7E55), nullptr);
}
