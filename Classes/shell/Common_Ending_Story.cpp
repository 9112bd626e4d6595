/*
 * Shows the closing narration of a level by picking a row of texts, voice files and timings from a
 * fixed table and passing it to the page builder it inherits. The global Which_Level selects the
 * row, so it has to be set before the layer is initialised. A level without a row gets no page;
 * the layer stays just long enough to send the player back to the level map. Both outcomes lead to
 * View_Redirect, which swaps the running scene.
 */
#include "shell/Common_Ending_Story.h"

#include <engine/actions/actions.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/scene/sprite.h>

#include "kit/DesignSprite.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/SoundAction.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"

using namespace engine;

namespace {

using Content = StoryPage::Content;

// Index = level - 1.
const Content Pages[10] = {
    {"Charcter_01",
     "",
     {"Common horsey!", "Let's show this", "witch that she", "cant beat us!", "Lets first wake",
      "up Anna from", "her slumber !", ""},
     {{{1.0f, "Common horsey! Let's show this witch that she cant beat us!.mp3", 5.45f}, {3.57f, "", 0}}},
     {1.2f, 0.0f, 1.05f, 5.0f}},
    {"Charcter_02",
     "Charcter_03",
     {"Anna slept", "away while", "having, her", "meal!", "We should immediately", "wake her up and",
      "help her to get", "clean and dresssed up!"},
     {{{1.0f, "Anna slept away while having her meal!.mp3", 3.7f},
       {0.8f, "We should immediately wake her up and help her to get clean and dresssed up!.mp3", 6.07f}}},
     {0.9f, 0.0f, 1.2f, 4.2f}},
    {"Charcter_03",
     "Charcter_02",
     {"oh god.. Suzy", "is all smeared in", "paint, nails", "and glue.", "Let's clean her", "up quick,",
      "it's even gone", "in her shoe."},
     {{{0.5f, "oh god.. Suzy is all smeared in paint, nails and glue.mp3", 6.41f},
       {2.0f, "Let's clean her up quick, it's even gone in her shoe.mp3", 6.07f}}},
     {1.6f, 0.0f, 1.2f, 6.0f}},
    {"Charcter_01",
     "Charcter_02",
     {"Elly was getting", "her gown done up,", "and now she", "is a mess!", "She fell asleep",
      "in all the needles", "and is stuck to", "her dress!"},
     {{{1.0f, "Elly was getting her gown done up, and now she is a mess!.mp3", 4.8f},
       {0.0f, "She fell asleep in all the needles and is stuck to her dress!.mp3", 5.37f}}},
     {1.2f, 0.0f, 1.2f, 4.2f}},
    {"Charcter_02",
     "Charcter_03",
     {"All the staff,", "have just awoken!", "", "", "Let's make them", "some great food,", "so their hunger",
      "may be broken!"},
     {{{1.0f, "All the staff , have just awoken!.mp3", 2.79f},
       {0.4f, "Let's make them some great food, so their hunger may be broken!.mp3", 4.48f}}},
     {0.9f, 0.0f, 0.9f, 3.5f}},
    {"Charcter_02",
     "Charcter_03",
     {"Thank god you", "are awake,", "that was a really", "close call!", "We must be careful",
      "in the garden", "for it has grown", "really tall!"},
     {{{1.0f, "Thank god you are awake, that was a really close call!.mp3", 4.82f},
       {0.4f, "We must be careful in the garden for it has grown really tall!.mp3", 4.95f}}},
     {0.9f, 0.0f, 1.2f, 4.2f}},
    {"Charcter_03",
     "",
     {"Horsey is free", "and happy as", "a newborn !", "", "Let's head to", "the palace and",
      "wake the others!", ""},
     {{{1.0f, "Horsey is free and happy as a newborn !.mp3", 3.78f},
       {1.5f, "Let's head to the palace and wake the others!.mp3", 3.15f}}},
     {1.2f, 0.0f, 1.2f, 4.6f}},
    {"Charcter_03",
     "Charcter_01",
     {"The princely staff", "has eaten and are", "tending to their", "princely duties!", "We should wake",
      "the princely dogs,", "they are snoring,", "the little cuties!"},
     {{{1.0f, "The princely staff has eaten and are tending to their princely duties!.mp3", 5.89f},
       {1.5f, "We should wake the princely dogs, they are snoring, the little cuties!.mp3", 5.89f}}},
     {1.5f, 1.4f, 1.4f, 7.2f}},
    {"Charcter_01",
     "Charcter_03",
     {"Suzy you are", "finally clean,", "and now we are", "so close!", "The king and", "queen must be",
      "woken from their", "long doze!"},
     {{{1.0f, "Suzy you are finally clean, and now we are so close!.mp3", 5.16f},
       {0.15f, "The king and queen must be woken from their long doze!.mp3", 4.77f}}},
     {1.15f, 0.0f, 1.2f, 4.2f}},
    {"Charcter_02",
     "Charcter_01",
     {"The king and", "queen are", "awake now!", "", "Be careful", "the wicked witch", "is also back",
      "now !"},
     {{{1.0f, "The king and queen are awake now!.mp3", 2.71f},
       {1.5f, "Be careful the wicked witch is also back now !.mp3", 3.83f}}},
     {0.9f, 0.0f, 1.4f, 3.5f}},
};

}  // namespace

// Runs in a fixed order: the page is opened, the background added, the level checked, and then the
// content built. A failing Layer::init ends it before anything is added.
bool Common_Ending_Story::init() {
    if (!Layer::init()) return false;
    openPage("morrowvale_Common_Ending_Story");

    // Never seen: it only carries the voice sequence.
    background = designSprite("Story_Background_Ipad_Level_1.png");
    // The background has to be in the node tree for its actions to run, so it is moved far outside
    // the 768 x 1024 design area instead of being hidden or left out.
    background->setPosition(10000, 10000);
    addChild(background);

    // Guards the table lookup below: level 0 would read Pages[-1] and level 11 would read
    // Pages[10], both outside the ten rows.
    if (Which_Level < 1 || Which_Level > 10) {
        log("no ending page for level %d; back to the level map", Which_Level);
        // The layer is still being initialised here, so leaving is handed to the scheduler; a
        // delay of 0 means its next turn.
        scheduleOnce(
            "View_Redirect",
            [this](float) {
                // View_Redirect does not claim the exit itself, so it is claimed here first. If
                // another way out has already begun, this one is dropped.
                if (SceneLeave::start(this)) View_Redirect();
            },
            0);
        // Still reports success, because the scheduled callback needs this layer to stay alive
        // until it runs.
        return true;
    }
    // A reference is enough, as the table lasts as long as the program. Level 1 reads Pages[0] and
    // level 10 reads Pages[9].
    const Content& content = Pages[Which_Level - 1];
    buildPage(content, {{480, 640}, 0.6f, true, 0.5f});
    // This sequence runs on the layer itself, apart from the voice sequence on the background, so
    // the entry sound at 0.5 s does not shift the narration.
    runAction(
        Sequence::create(DelayTime::create(0.5f), SoundAction::create("Tool entry.mp3", 0.2f), nullptr));
    return true;
}

// The caller is expected to have claimed the exit through SceneLeave::start, as the redirect in
// init does. The lambda captures nothing, so building the map scene does not depend on this page.
void Common_Ending_Story::View_Redirect() {
    SceneLeave::replace(this, [] { return RoundFadeTransition::create(1.0f, Level_Screen::scene()); });
}
