/*
 * Introduces a level with a narrated page and then starts that level's scene, both chosen by the
 * global Which_Level. The init step picks a table row and passes it to the inherited page builder;
 * View_Redirect later looks the same number up in levelScene. The two ranges differ: pages exist
 * for levels 1 to 10, scenes for 1 to 12. Without a page, init just sets a flag, and the way back
 * to the map waits until the enter transition has finished. The back key and that fallback share
 * one exit, and both claim it through SceneLeave::start first.
 */
#include "shell/Common_Starting_Story.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/scene/sprite.h>

#include <string>

#include "kit/DesignSprite.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "levels/characters/Phase_10.h"
#include "levels/characters/Phase_2.h"
#include "levels/characters/Phase_3.h"
#include "levels/characters/Phase_4.h"
#include "levels/characters/Phase_6.h"
#include "levels/characters/Phase_9.h"
#include "levels/horse/Phase1.h"
#include "levels/horse/Phase7.h"
#include "levels/kitchen/Phase5.h"
#include "painting/Paint_Images.h"
#include "popups/Dress_Up.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"

using namespace engine;

namespace {

using Content = StoryPage::Content;

// Shared by the rows of levels 1, 2, 3 and 6, which name a single character; a change here shifts
// the four together. Levels 5 and 7 carry their own timings in the table.
constexpr StoryPage::LabelTiming OneSpeaker{1.2f, 1.0f, 1.2f, 5.0f};
constexpr StoryPage::LabelTiming TwoSpeakers{1.2f, 0.5f, 1.2f, 5.0f};

// Index = level - 1.
const Content Pages[10] = {
    {"Charcter_01",
     "",
     {"I need to", "go on a journey,", "but my horse is yawning", "away in sleep!", "Let's use the",
      "horn to wake", "him up with a", "big loud beep!"},
     {{{1.0f, "I need to go on a journey, but my horse is yawning away in sleep!.mp3", 5.58f},
       {0.5f, "Let's use the horn to wake him up with a big loud beep!.mp3", 5.24f}}},
     OneSpeaker},
    {"Charcter_02",
     "",
     {"Anna slept", "away while", "having, her", "meal!", "We should immediately", "wake her up and",
      "help her to get", "clean and dresssed up!"},
     {{{1.3f, "Anna slept away while having her meal!.mp3", 3.7f},
       {2.0f, "We should immediately wake her up and help her to get clean and dresssed up!.mp3", 6.07f}}},
     OneSpeaker},
    {"Charcter_02",
     "",
     {"oh god.. Suzy", "is all smeared", "in paint, nails", "and glue.", "Let's clean", "her up quick,",
      "it's even gone", "cin her shoe."},
     {{{0.3f, "oh god.. Suzy is all smeared in paint, nails and glue.mp3", 6.41f},
       {0.5f, "Let's clean her up quick, it's even gone in her shoe.mp3", 4.1f}}},
     OneSpeaker},
    {"Charcter_01",
     "Charcter_02",
     {"Elly was getting", "her gown done up,", "and now she", "is a mess!", "She fell asleep",
      "in all the needles", "and is stuck to", "her dress!"},
     {{{1.0f, "Elly was getting her gown done up, and now she is a mess!.mp3", 4.8f},
       {0.8f, "She fell asleep in all the needles and is stuck to her dress!.mp3", 5.37f}}},
     TwoSpeakers},
    {"Charcter_02",
     "Charcter_03",
     {"All the staff,", "have just awoken!", "", "", "Let's make them", "some great food,", "so their hunger",
      "may be broken!"},
     {{{1.0f, "All the staff , have just awoken!.mp3", 2.79f},
       {1.7f, "Let's make them some great food, so their hunger may be broken!.mp3", 4.8f}}},
     {1.2f, 0.0f, 1.2f, 3.5f}},
    {"Charcter_03",
     "",
     {"Uh oh! The curse", "gets stronger", "as the palace", "grows near!", "Sleeping beauty",
      "fell asleep while", "driving her carriage,", "poor dear!"},
     {{{1.0f, "Uh oh! The curse gets stronger as the palace grows near!.mp3", 4.56f},
       {1.3f, "Sleeping beauty fell asleep while driving her carriage, poor dear!.mp3", 5.53f}}},
     OneSpeaker},
    {"Charcter_03",
     "",
     {"The horse got", "stuck in the", "magical flowers!", "", "We better help", "him out,", "or we will be",
      "stuck for hours!"},
     {{{1.0f, "The horse got stuck in the magical flowers!.mp3", 3.47f},
       {0.5f, "We better help him out, or we will be stuck for hours!.mp3", 4.25f}}},
     {1.1f, 0.0f, 1.0f, 3.5f}},
    {"Charcter_03",
     "Charcter_01",
     {"We have reached", "the palace and", "the princely staff", "is hungry!", "Let's make them",
      "some food,", "so they can greet", "the guests nicely!"},
     {{{1.0f, "We have reached the palace and the princely staff is hungry!.mp3", 4.61f},
       {1.5f, "Let's make them some food, so they can greet the guests nicely!.mp3", 4.72f}}},
     TwoSpeakers},
    {"Charcter_01",
     "Charcter_03",
     {"Suzy woke the", "princely dogs", "and they were overly", "grateful!", "Now she is", "a mess,",
      "but at least", "they are thankful!"},
     {{{1.0f, "Suzy woke the princely dogs and they were overly grateful!.mp3", 4.56f},
       {1.0f, "Now she is a mess, but at least they are thankful!.mp3", 4.67f}}},
     TwoSpeakers},
    {"Charcter_02",
     "Charcter_01",
     {"Finally we have", "found the sleeping", "king and queen!", "", "Now it's time", "to wake them,",
      "and get them nice", "and clean!"},
     {{{0.5f, "Finally we have found the sleeping king and queen!.mp3", 4.59f},
       {1.1f, "Now it's time to wake them and get them nice and clean!.mp3", 4.56f}}},
     TwoSpeakers},
};

}  // namespace

// Each call asks the level class for its scene, so call it when the scene is about to be shown,
// not merely to test whether a number is valid.
Scene* levelScene(int level) {
    switch (level) {
        case 1:
            return Phase1::scene();
        case 2:
            return Phase_2::scene();
        case 3:
            return Phase_3::scene();
        case 4:
            return Phase_4::scene();
        case 5:
            return Phase5::scene();
        case 6:
            return Phase_6::scene();
        case 7:
            return Phase7::scene();
        // Phase5 receives no argument, so the call itself does not tell it whether level 5 or
        // level 8 was meant.
        case 8:
            return Phase5::scene();  // the kitchen serves levels 5 and 8
        case 9:
            return Phase_9::scene();
        case 10:
            return Phase_10::scene();
        // Levels 11 and 12 have a scene but no row in Pages, which is why init stops at 10 while
        // this table goes on to 12.
        case 11:
            return Paint_Images::scene();
        case 12:
            return Dress_Up::scene();
        // Null instead of a fallback scene, so a caller has to cope with getting none;
        // View_Redirect passes the result straight on to SceneLeave::replace.
        default:
            return nullptr;
    }
}

// The level is checked before anything is built, so a layer without a page has no background and
// no narration, just the flag that onEnterTransitionDidFinish reads.
bool Common_Starting_Story::init() {
    if (!Layer::init()) return false;
    if (Which_Level < 1 || Which_Level > 10) {
        // No story to tell: the page takes the player back to the map once it is shown.
        log("no story page for level %d; back to the level map", Which_Level);
        // Leaving from here would be too early, as the scene is not on show yet. The flag carries
        // the decision over to the end of the enter transition.
        noPage_ = true;
        return true;
    }
    // The check above keeps the index between 0 and 9. The row is static data, so the reference
    // outlives this call.
    const Content& content = Pages[Which_Level - 1];

    openPage("morrowvale_Common_Starting_Story");

    // The file name follows the level: level 7 loads Story_Background_Ipad_Level_7.png. The point
    // 384, 512 is the middle of the 768 x 1024 design area.
    background =
        designSprite("Story_Background_Ipad_Level_" + std::to_string(Which_Level) + ".png", {384, 512});
    addChild(background);

    buildPage(content, {{360, 640}, 0.0f, false, 1.0f});
    return true;
}

// The base class handles the event first; the fallback for a level without a page is added after
// it.
void Common_Starting_Story::onEnterTransitionDidFinish() {
    StoryPage::onEnterTransitionDidFinish();
    // Next frame: a scene change is refused while the transition is still winding up.
    if (noPage_)
        scheduleOnce(
            "leave",
            [this](float) {
                // If the exit has already been claimed, start returns false and this return to the
                // map is dropped, so the scene is not replaced twice.
                if (SceneLeave::start(this)) leaveForLevelMap();
            },
            0);
}

// Unlike leaveForLevelMap this leaves running effects alone, so the tap sound just started is not
// cut off here.
void Common_Starting_Story::View_Redirect() {
    Audio::instance().playEffect("P5_tap button.mp3");
    // Which_Level is a global and is not captured: the lambda reads it when it is run, so it must
    // still hold the chosen level then.
    SceneLeave::replace(this, [] { return levelScene(Which_Level); });
}

// Claiming the exit comes first, so a second press during the fade neither stops the sounds again
// nor starts another replacement.
void Common_Starting_Story::keyBackClicked() {
    if (!SceneLeave::start(this)) return;
    leaveForLevelMap();
}

// Expects the exit to be claimed already, as both callers do. Effects are stopped before the swap
// so that they do not run on under the 1.0 s fade.
void Common_Starting_Story::leaveForLevelMap() {
    Audio::instance().stopAllEffects();
    SceneLeave::replace(this, [] { return RoundFadeTransition::create(1.0f, Level_Screen::scene()); });
}
