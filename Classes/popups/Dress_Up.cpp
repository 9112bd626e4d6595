/*
 * Runs the dressing screen: eight categories of clothes, each with pages of thumbnails, worn by
 * one animated princess. Nearly everything that differs between categories sits in the
 * categories() table, so chooseCategory, SubPanel_Action, thumbnailTapped and land serve all
 * eight. A tap on a thumbnail stores its number in the category's global, flies a picture to the
 * body, and land then changes the skeleton. Once each category has had a pick, PhaseComplate opens
 * the done button, which leads to the level map on level 12 and to an ending page elsewhere.
 * Buttons use opacity 255 as their live state, and panelTapAllowed and vocalBusy are short locks
 * released by timers.
 */
#include "popups/Dress_Up.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/input/touch.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <algorithm>
#include <string>

#include "kit/DesignSprite.h"
#include "kit/GameSkeleton.h"
#include "kit/GoogleAnalytics.h"
#include "kit/ParticleSetup.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/SettingPanel.h"
#include "kit/demoClass.h"
#include "levels/PlaceholderLevel.h"
#include "popups/CharacterSlots.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"

using namespace engine;

// Weak, so it does not keep the panel alive. The destructor and onExit clear it only if the panel
// belongs to this layer, so a newer layer's panel is left alone.
WeakPtr<SettingPanel> sett12_call;

namespace {

// The tags let one kind of action be stopped without touching others on the same node, such as a
// tap's scaling.
constexpr int WobbleTag = 0xD7E55;  // the endless -8 / 8 degree rock
constexpr int PanelScaleTag = 0xD7E56;
constexpr const char* TapFile = "tap button.mp3";
const Point Parked(10000, 10000);

struct Category {
    const char* name;
    int items;
    // A pointer, so that reads and writes go to the live global and the choice can be used outside
    // this screen.
    int* chosen;  // the category's global
    const char* thumbImage;
    const char* flyImage;
    Point target;
    std::vector<Point> bursts;
    int sparkle;  // 1..4, 0 none
    bool sparkleAtTap;
    // Pages as first..last thumbnail numbers.
    std::vector<std::pair<int, int>> pages;
    // Place of thumbnail n at index n (index 0 unused).
    std::vector<Point> places;
};

// The column restarts at `first`, not at 1: with first 2 and four columns, items 2 to 5 take
// columns 0 to 3 and item 6 starts again at column 0. Numbers below `first` stay parked. Since
// pages share the same columns, a page should hold as many items as `xs` has entries.
std::vector<Point> rowPlaces(int items, int first, const std::vector<float>& xs, float y) {
    std::vector<Point> out(items + 1, Parked);
    for (int n = first; n <= items; ++n) out[n] = Point(xs[(n - first) % xs.size()], y);
    return out;
}

// The last page takes what is left: pagesOf(2, 20, 4) gives 2-5, 6-9, 10-13, 14-17 and 18-20.
std::vector<std::pair<int, int>> pagesOf(int first, int items, int perPage) {
    std::vector<std::pair<int, int>> out;
    for (int n = first; n <= items; n += perPage) out.emplace_back(n, std::min(items, n + perPage - 1));
    return out;
}

const std::vector<float> FourColumns = {162, 308, 455, 603};

// Index = category (0 unused).
const std::vector<Category>& categories() {
    // Built once, on the first call, and shared from then on. Entry 0 stays empty so that category
    // numbers can be used as indices directly.
    static const std::vector<Category> table = [] {
        std::vector<Category> t(Dress_Up::Categories + 1);
        // Pages begin at dress 2, so thumbnail 1 exists but stays parked and is on no page.
        t[1] = {"dress",
                20,
                &SelectedDress,
                "DressUp_Dress_Thumb%d.png",
                "DressUp__Char_Dress%d.png",
                {411, 477},
                {{411, 477}},
                1,
                false,
                pagesOf(2, 20, 4),
                rowPlaces(20, 2, FourColumns, 97)};
        // Three to a page, matched by three columns, which gives seven pages, the last with shoes
        // 19 and 20.
        t[2] = {"shoes",
                20,
                &SelectedShoes,
                "DressUp_Shoes_Thumb%d.png",
                "DressUp__Char_Shoes%d.png",
                {414, 233},
                {{384, 214}, {446, 214}},
                2,
                false,
                pagesOf(1, 20, 3),
                rowPlaces(20, 1, {181, 383, 586}, 127)};
        // Shoe 18 sits in the third column like its row rule says, only 17 units lower.
        t[2].places[18] = {586, 110};
        // Pages and places are written out by hand because the third page holds three crowns, 9 to
        // 11, with wider spacing; changing a page range means changing the places with it.
        t[3] = {"crown",
                15,
                &SelectedCrown,
                "DressUp_Crown_Thumb%d.png",
                "DressUp__Char_Crown%d.png",
                {421, 958},
                {{421, 958}},
                3,
                false,
                {{1, 4}, {5, 8}, {9, 11}, {12, 15}},
                {Parked,
                 {162, 97},
                 {308, 97},
                 {455, 97},
                 {603, 97},
                 {177, 97},
                 {325, 97},
                 {460, 97},
                 {608, 97},
                 {180, 97},
                 {400, 97},
                 {600, 97},
                 {177, 97},
                 {318, 97},
                 {470, 97},
                 {615, 97}}};
        t[4] = {"necklace",
                10,
                &SelectedNeckless,
                "DressUp_Neckless_Thumb%d.png",
                "DressUp__Char_Neckless%d.png",
                {411, 671},
                {{411, 671}},
                4,
                false,
                pagesOf(1, 10, 4),
                rowPlaces(10, 1, FourColumns, 90)};
        t[5] = {"socks",
                10,
                &SelectedShocks,
                "DressUp_Socks_Thumb%d.png",
                "DressUp__Char_Shocks%d.png",
                {413, 335},
                {{413, 335}},
                1,
                false,
                pagesOf(1, 10, 4),
                {Parked,
                 {162, 130},
                 {308, 132},
                 {455, 132},
                 {603, 135},
                 {162, 130},
                 {308, 135},
                 {455, 135},
                 {603, 135},
                 {162, 135},
                 {308, 135}}};
        t[6] = {"earrings",
                16,
                &SelectedEairRing,
                "DressUp_Earring_Thumb%d.png",
                "DressUp__Char_Earring%d.png",
                {427, 754},
                {{340, 762}, {513, 761}},
                2,
                false,
                pagesOf(1, 16, 4),
                rowPlaces(16, 1, FourColumns, 97)};
        t[7] = {"bracelets",
                16,
                &SelectedBracelet,
                "DressUp_Bracelet_Thumb%d.png",
                "DressUp__Char_Bracelet%d.png",
                {322, 596},
                {{322, 596}},
                3,
                false,
                pagesOf(1, 16, 4),
                rowPlaces(16, 1, FourColumns, 97)};
        t[8] = {"bag",
                10,
                &SelectedBag,
                "DressUp_Bag_Thumb%d.png",
                "DressUp__Char_Bag%d.png",
                {567, 432},
                {{567, 432}},
                4,
                true,
                pagesOf(1, 10, 4),
                rowPlaces(10, 1, FourColumns, 97)};
        return t;
    }();
    return table;
}

// Indexed by category. A null entry means silence, and chooseCategory tests for it before playing.
const char* const CategoryPrompt[Dress_Up::Categories + 1] = {
    nullptr,
    "SELECT A DRESS.mp3",
    "SELECT THE FOOT WARE .mp3",
    "SELECT THE CROWN .mp3",
    "CHOOSE A NECKLESS .mp3",
    nullptr,  // socks
    "CHOOSE NICE EAR RINGS .mp3",
    "SELECT A BRACSLETE .mp3",
    "CHOOSE HAND BAG .mp3",
};

const char* const Praise[12] = {
    "GOOD CHOICE.mp3",         "GREAT .mp3",    "GORGEOUS .mp3",  "BEAUTIFUL .mp3",
    "THAT'S LOVELY .mp3",      "WOW .mp3",      "SO LOVELY .mp3", "WELL DONE .mp3",
    "SHE LOOKS GORGEOUS .mp3", "FANTASTIC.mp3", "SUPERB .mp3",    "GOOD CHOICE .mp3",
};

bool validCategory(int c) { return c >= 1 && c <= Dress_Up::Categories; }

// Replaces only the first %d and returns a format without one unchanged. Being plain text
// replacement, it has no buffer limit.
std::string numbered(const char* format, int n) {
    std::string out(format);
    const auto at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(n));
    return out;
}

// A node shrunk to nothing (a category button of another page) takes no touch,
// even at the one point its empty box still holds.
bool contains(const Node* node, Point p) {
    if (!node) return false;
    const Rect box = node->boundingBox();
    return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

}  // namespace

Dress_Up::~Dress_Up() {
    if (sett12_call && sett12_call->getParent() == this) sett12_call.reset();
}

void Dress_Up::onExit() {
    Layer::onExit();
    if (sett12_call && sett12_call->getParent() == this) sett12_call.reset();
}

int Dress_Up::pageCount(int c) {
    return validCategory(c) ? static_cast<int>(categories()[c].pages.size()) : 0;
}

// Pages count from 1. A page or category out of range gives an empty list, so callers can loop
// over the result without checking.
std::vector<int> Dress_Up::pageItems(int c, int page) {
    std::vector<int> out;
    if (page < 1 || page > pageCount(c)) return out;
    const auto [first, last] = categories()[c].pages[page - 1];
    for (int n = first; n <= last; ++n) out.push_back(n);
    return out;
}

// Returns null for numbers outside the wardrobe, which lets thumbnailTapped check a number decoded
// from a tag by comparing pointers.
MenuItemImage* Dress_Up::thumbnailOf(int c, int n) const {
    if (!validCategory(c) || n < 1 || n > categories()[c].items) return nullptr;
    return thumbnail[c][n];
}

// Builds everything hidden, shrunk or off screen, and leaves the entrance to FirstTime_Init 2 s
// later. Fails if the base layer or the skeleton cannot be made, as the later steps use the
// skeleton without checking it.
bool Dress_Up::init() {
    if (!Layer::init()) return false;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    const float fx = designFactorX(), fy = designFactorY(), fu = designFactorUniform();

    panelTapAllowed = true;
    mainPage = selectedCategory = previousCategory = subPage = 1;

    for (WeakPtr<ParticleSetup>* burst : {&leftBurst, &rightBurst}) {
        if (ParticleSetup* layer = ParticleSetup::create()) {
            addChild(layer, 1000);
            *burst = layer;
        }
    }

    // Only level 12 gets its own background and setting panel; on other levels the screen lies
    // over a running level.
    if (Which_Level == 12) {
        SettingPanel* fan = PlaceholderLevel::addSettingPanel(this, 100, 2);
        sett12_call = fan;
        if (fan) {
            // There is no level after 12.
            if (fan->nextButton) fan->nextButton->setScale(0);
            if (MenuItemImage* previous = fan->previousButton)
                previous->setPositionX(previous->getPositionX() + 170 * fx);
        }
        roomBackground = designSprite("Dressup_bg_ipad.png", {384, 512});
        addChild(roomBackground, 0);
    }

    doneButton = designSprite("done.png", {715, 238});
    // Opacity 0 makes the button both invisible and dead, since the touch test wants 255;
    // PhaseComplate is what raises it.
    doneButton->setOpacity(0);
    addChild(doneButton, 0);

    // Flying items, in the order the wardrobe builds them.
    for (int c : {3, 8, 7, 1, 4, 5, 6, 2}) {
        const Category& cat = categories()[c];
        flyingItem[c] = designSprite(numbered(cat.flyImage, 1), cat.target);
        flyingItem[c]->setVisible(false);
        // Z 100 lies between the princess at 10 and the thumbnail panels at 200, so an item leaves
        // from behind the panel and passes in front of her.
        addChild(flyingItem[c], 100);
    }

    princessSkeleton = GameSkeleton::createWithFile("Girl_game_coman_character.json",
                                                    "Girl_game_coman_character.atlas", 1.0f);
    if (!princessSkeleton) return false;
    princessSkeleton->setScale(fx, fy);
    princessSkeleton->setToSetupPose();
    addChild(princessSkeleton, 10);
    princessSkeleton->setPosition(designPoint(415, 166));
    princessSkeleton->setAnimation(1, "Idle", true);
    // Puts on the shoes and braid chosen earlier in the game before any item of this screen is
    // shown.
    CharacterSlots::dressForLevel(princessSkeleton, Which_Level, Selected_Shoose, SelectedChotli);

    mainPanel = designSprite("Dressup_panel.png", {-191, 585});
    addChild(mainPanel, 1);

    buttonSlot = {Point(), designPoint(80, 796), designPoint(80, 585), designPoint(80, 379)};
    for (int n = 1; n <= Categories; ++n) {
        mainButton[n] = Sprite::create("Dressup_button.png");
        mainButton[n]->setScale(0);
        addChild(mainButton[n], 1);
        mainIcon[n] = Sprite::create(numbered("DressUp_Main_Item%d.png", n));
        mainIcon[n]->setPosition(designPoint(70, 75));
        mainButton[n]->addChild(mainIcon[n], 1);
        // Three slots are shared by all pages: buttons 1, 4 and 7 use slot 1, and button 8 uses
        // slot 2. Scale keeps those of other pages out of sight.
        mainButton[n]->setPosition(buttonSlot[(n - 1) % 3 + 1]);
    }

    mainUpButton = designSprite("Dressup_Up.png", {67, 913});
    mainUpButton->setVisible(false);
    // Dead while hidden: nothing above page 1 yet.
    mainUpButton->setOpacity(50);
    addChild(mainUpButton, 1);
    mainDownButton = designSprite("Dressup_down.png", {70, 263});
    mainDownButton->setVisible(false);
    mainDownButton->setOpacity(150);
    addChild(mainDownButton, 1);

    for (int n = 1; n <= Categories; ++n) {
        subPanel[n] = Layer::create();
        addChild(subPanel[n], 200);
        // One screen height down, out of view. FirstTime_Init and chooseCategory slide a panel up
        // to 0.
        subPanel[n]->setPosition(0, -My_ScreenSize.height * fy);
        panelBack[n] = designSprite("Dressup_panel2.png", {386, 106});
        subPanel[n]->addChild(panelBack[n]);
    }

    // Added after the panels at the same z, so the page buttons are drawn above the panel backs.
    subPrevButton = MenuItemImage::create("Dressup_previous.png", "Dressup_previous.png",
                                          [this](Ref* sender) { PrevSubAction(sender); });
    subPrevButton->setScale(fu);
    Menu* prevMenu = Menu::create(subPrevButton, nullptr);
    prevMenu->setPosition(designPoint(47, 95));
    addChild(prevMenu, 200);
    subPrevButton->setOpacity(50);
    subPrevButton->setVisible(false);
    subNextButton = MenuItemImage::create("Dressup_Next.png", "Dressup_Next.png",
                                          [this](Ref* sender) { NextSubAction(sender); });
    subNextButton->setScale(fu);
    Menu* nextMenu = Menu::create(subNextButton, nullptr);
    nextMenu->setPosition(designPoint(718, 95));
    addChild(nextMenu, 200);
    subNextButton->setVisible(false);

    buildWardrobe();

    scheduleOnce(
        "StartPhaseVocal", [this](float) { StartPhaseVocal(); }, 0.5f);
    scheduleOnce(
        "FirstTime_Init", [this](float) { FirstTime_Init(); }, 2.0f);
    // Repeats each second for as long as the layer runs; Idel_Animation itself decides whether
    // anything is queued.
    schedule(
        "Call_IdelAnimation", [this](float) { Call_IdelAnimation(); }, 1.0f);

    GoogleAnalytics::sendScreen("morrowvale_Dress_Up");
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    // The back key stays off through the entrance, and keyPadTouch turns it on after 3 s unless
    // the screen is already being left.
    setKeypadEnabled(false);
    scheduleOnce(
        "keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);
    return true;
}

void Dress_Up::buildWardrobe() {
    // Member pointers indexed by category, in the same order as categories(). A new category needs
    // an entry here, in the table and in CategoryPrompt.
    static const std::array<void (Dress_Up::*)(Ref*), Categories + 1> handlers = {
        nullptr,
        &Dress_Up::Dress_Thumb_Panel_Touch,
        &Dress_Up::Shoes_Thumb_Panel_Touch,
        &Dress_Up::Crown_Thumb_Panel_Touch,
        &Dress_Up::Neckless_Thumb_Panel_Touch,
        &Dress_Up::Shocks_Thumb_Panel_Touch,
        &Dress_Up::Earring_Thumb_Panel_Touch,
        &Dress_Up::Bracelet_Thumb_Panel_Touch,
        &Dress_Up::Bag_Thumb_Panel_Touch,
    };
    for (int c = 1; c <= Categories; ++c) {
        const Category& cat = categories()[c];
        std::vector<MenuItem*> items;
        for (int n = 1; n <= cat.items; ++n) {
            const std::string image = numbered(cat.thumbImage, n);
            auto handler = handlers[c];
            MenuItemImage* item = MenuItemImage::create(
                image, image, [this, handler](Ref* sender) { (this->*handler)(sender); });
            // Carries category and number in one value: crown 7 becomes 307. This stays
            // unambiguous while a category has fewer than 100 items.
            item->setTag(100 * c + n);
            item->setScale(0);
            const Point place = cat.places[n];
            // The parked point is already far off screen and is used as it is; real places are
            // design coordinates and need converting.
            item->setPosition(place == Parked ? place : designPoint(place.x, place.y));
            thumbnail[c][n] = item;
            items.push_back(item);
        }
        thumbnailMenu[c] = Menu::createWithArray(items);
        thumbnailMenu[c]->setPosition(0, 0);
        subPanel[c]->addChild(thumbnailMenu[c]);
    }
}

// --- timeline

void Dress_Up::StartPhaseVocal() {
    Audio::instance().playEffect(random32() % 2 ? "IT'S DRESSING TIME .mp3" : "STARTING VOCAL.mp3");
}

// Slides in the side panel and the panel of the current category, then makes the page arrows live.
// The order matters at the end: opacities are set before SubPanel_Action, which may dim the next
// button again if there is just one page.
void Dress_Up::FirstTime_Init() {
    const float fx = designFactorX();
    mainPanel->runAction(EaseExponentialOut::create(MoveBy::create(0.3f, Point(300 * fx, 0))));
    if (validCategory(selectedCategory)) {
        wobble(mainIcon[selectedCategory]);
        subPanel[selectedCategory]->runAction(EaseExponentialOut::create(MoveTo::create(0.3f, Point(0, 0))));
    }
    subPrevButton->setOpacity(50);
    subNextButton->setOpacity(255);
    // Hidden for 0.3 s, as long as the panel takes to slide in, so the arrows do not float over an
    // empty strip.
    for (MenuItemImage* item : {subPrevButton, subNextButton})
        item->runAction(Sequence::create(Hide::create(), DelayTime::create(0.3f), Show::create(), nullptr));
    mainUpButton->setOpacity(50);
    mainDownButton->setOpacity(255);
    for (Sprite* button : {mainUpButton, mainDownButton})
        button->runAction(Sequence::create(DelayTime::create(0.3f), Show::create(), nullptr));
    MainPanel_Action();
    SubPanel_Action();
}

void Dress_Up::Call_IdelAnimation() { Idel_Animation(); }

// Queues a variation on the breathing loop. r % 9 + 1 runs from 1 to 9 and is divisible by 3 for
// 3, 6 and 9, so "Idle_EB" comes up about one time in three.
void Dress_Up::Idel_Animation() {
    const uint32_t r = random32();
    // One entry waiting at most: a long "Idle_EB" must not pile up a queue.
    skeleton::TrackEntry* current = princessSkeleton->getCurrent(1);
    if (current && current->getNext()) return;
    princessSkeleton->addAnimation(1, (r % 9 + 1) % 3 == 0 ? "Idle_EB" : "Idle", false, 0);
}

void Dress_Up::keyPadTouch() {
    // The timer may fire after the screen has begun to leave; enabling the key then would allow a
    // second exit.
    if (!leaving && !SceneLeave::isLeaving(this)) setKeypadEnabled(true);
}

// Shrinks all eight buttons, then grows those of mainPage. A page outside 1 to 3 would leave
// `first` above `last`, so the loop shows none.
void Dress_Up::MainPanel_Action() {
    for (int n = 1; n <= Categories; ++n) mainButton[n]->setScale(0);
    int first = 0, last = -1;
    if (mainPage == 1) first = 1, last = 3;
    if (mainPage == 2) first = 4, last = 6;
    if (mainPage == 3) first = 7, last = 8;
    for (int n = first; n <= last; ++n)
        mainButton[n]->runAction(EaseBounceInOut::create(ScaleTo::create(0.5f, designFactorUniform())));
}

// Shrinks every thumbnail of the category for 0.2 s and grows the current page after a delay of
// the same length, so the new page appears only when the old one is gone. Callers must set
// selectedCategory and subPage first.
void Dress_Up::SubPanel_Action() {
    if (!validCategory(selectedCategory)) return;
    const int c = selectedCategory;
    const float fx = designFactorX(), fy = designFactorY();
    for (int n = 1; n <= categories()[c].items; ++n) {
        MenuItemImage* item = thumbnail[c][n];
        // A quick page or category change must not leave two scalings fighting.
        while (item->getActionByTag(PanelScaleTag)) item->stopActionByTag(PanelScaleTag);
        Action* out = EaseElastic::create(ScaleTo::create(0.2f, 0));
        out->setTag(PanelScaleTag);
        item->runAction(out);
    }
    // These thumbnails also got the shrinking action above; the delay puts the growth after it
    // instead of letting both set the scale at once.
    for (int n : pageItems(c, subPage)) {
        Action* in = Sequence::create(DelayTime::create(0.2f),
                                      EaseElastic::create(ScaleTo::create(0.2f, fx, fy)), nullptr);
        in->setTag(PanelScaleTag);
        thumbnail[c][n]->runAction(in);
    }
    // Only dims the button on the last page. Making it live again is left to pageStep and
    // chooseCategory.
    if (subPage >= pageCount(c)) subNextButton->setOpacity(50);
}

void Dress_Up::Selected_Tool_Effect() {
    for (int n = 1; n <= Categories; ++n) {
        if (n == selectedCategory)
            wobble(mainIcon[n]);
        else
            stopWobble(mainIcon[n]);
    }
}

void Dress_Up::Manage_MainpanelTap() { panelTapAllowed = true; }
void Dress_Up::Manage_Vocals() { vocalBusy = false; }

// Stopping the old rock first means repeated calls never stack two on one node. The turns go to
// fixed angles, so a restart in mid-swing causes no drift.
void Dress_Up::wobble(Node* node) {
    if (!node) return;
    node->stopActionByTag(WobbleTag);
    Action* rock = RepeatForever::create(
        Sequence::create(RotateTo::create(0.8f, -8), RotateTo::create(0.8f, 8), nullptr));
    rock->setTag(WobbleTag);
    node->runAction(rock);
}

void Dress_Up::stopWobble(Node* node) {
    if (!node) return;
    node->stopActionByTag(WobbleTag);
    // The rock may have been stopped at any angle up to 8 degrees, so the node is put upright by
    // hand.
    node->setRotation(0);
}

// The closing pause is deliberate in effect: the button counts as busy for 0.6 s, longer than the
// 0.5 s that MainPanel_Action needs to grow the new page.
void Dress_Up::pulse(Sprite* button) {
    const float u = designFactorUniform();
    button->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f * u), ScaleTo::create(0.2f, u),
                                       DelayTime::create(0.2f), nullptr));
}

// --- touches

void Dress_Up::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty() || !touches.front()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    const Point p = touchPoint;

    // The test for running actions refuses a repeat press while pulse is still playing on that
    // button.
    auto livePageButton = [&p](Sprite* button) {
        return contains(button, p) && button->getOpacity() == 255 && button->getNumberOfRunningActions() == 0;
    };
    if (livePageButton(mainUpButton)) {
        TapSound();
        mainDownButton->setOpacity(255);
        pulse(mainUpButton);
        // Clamped, so the page stays within 1 to 3 even if the arrow's opacity were out of step
        // with it.
        mainPage = std::max(1, mainPage - 1);
        if (mainPage == 1) mainUpButton->setOpacity(150);
        MainPanel_Action();
    } else if (livePageButton(mainDownButton)) {
        TapSound();
        mainUpButton->setOpacity(255);
        pulse(mainDownButton);
        mainPage = std::min(3, mainPage + 1);
        if (mainPage == 3) mainDownButton->setOpacity(150);
        MainPanel_Action();
    } else if (contains(doneButton, p) && doneButton->getOpacity() == 255) {
        // Drops below 255 at once, so the button cannot be pressed a second time during the 0.3 s
        // before the exit runs.
        doneButton->setOpacity(254);
        TapSound();
        // Ends the endless pulsing started by PhaseComplate, which would otherwise go on fighting
        // the press animation over the scale.
        doneButton->stopAllActions();
        const float u = designFactorUniform();
        doneButton->runAction(
            Sequence::create(ScaleTo::create(0.2f, 0.9f * u), ScaleTo::create(0.2f, u), nullptr));
        // From here the layer only leaves: no more touches, no back key.
        leaving = true;
        setTouchEnabled(false);
        setKeypadEnabled(false);
        // Cancels the pending timer, so a press within the first 3 s does not get the back key
        // switched on again.
        unschedule("keyPadTouch");
        if (Which_Level == 12) {
            // Leaving starts at the press, so the fan and the back key stay shut.
            SceneLeave::start(this);
            scheduleOnce(
                "Replace_Level", [this](float) { Replace_Level(); }, 0.3f);
        } else {
            scheduleOnce(
                "Done_Action", [this](float) { Done_Action(); }, 0.3f);
        }
    }

    for (int n = 1; n <= Categories; ++n) {
        // The current category is skipped, so tapping it again neither resets its page nor replays
        // its entrance. Buttons of other pages have scale 0 and fail contains.
        if (n != selectedCategory && contains(mainButton[n], p)) {
            chooseCategory(n);
            break;
        }
    }
}

// Switches the open category: locks taps for 0.8 s, goes back to page 1 and swaps the panels.
// previousCategory is read to send the old panel away before it is overwritten with n.
void Dress_Up::chooseCategory(int n) {
    panelTapAllowed = false;
    scheduleOnce(
        "Manage_MainpanelTap", [this](float) { Manage_MainpanelTap(); }, 0.8f);
    // Page 1 is about to open, so previous is dead and next live; SubPanel_Action corrects next if
    // page 1 is also the last.
    subPrevButton->setOpacity(50);
    subNextButton->setOpacity(255);
    for (MenuItemImage* item : {subPrevButton, subNextButton})
        item->runAction(Sequence::create(Hide::create(), DelayTime::create(0.3f), Show::create(), nullptr));

    selectedCategory = n;
    log("SelectedItem===%d", n);
    TapSound();
    const float u = designFactorUniform();
    mainButton[n]->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f * u), ScaleTo::create(0.2f, u),
                                              CallFunc::create([this] { Selected_Tool_Effect(); }), nullptr));
    // Must come before SubPanel_Action, which would otherwise open the new category at the old
    // one's page.
    subPage = 1;
    SubPanel_Action();

    const float screenHeight = My_ScreenSize.height * designFactorY();
    subPanel[n]->runAction(EaseExponentialOut::create(MoveTo::create(0.3f, Point(0, 0))));
    // Without the second test a category equal to the previous one would get two opposing moves,
    // and its panel could end up off screen.
    if (validCategory(previousCategory) && previousCategory != n)
        subPanel[previousCategory]->runAction(
            EaseExponentialOut::create(MoveTo::create(0.3f, Point(0, -2 * screenHeight))));
    previousCategory = n;

    // One voice at a time: praise or an earlier prompt still holding the lock silences this one.
    // The lock is taken for 2.5 s even when no prompt follows, as for socks.
    if (vocalBusy) return;
    vocalBusy = true;
    scheduleOnce(
        "Manage_Vocals", [this](float) { Manage_Vocals(); }, 2.5f);
    // The prompt asks for a choice, so it is skipped once something from the category has been
    // picked.
    if (!categoryChosen[n] && CategoryPrompt[n]) Audio::instance().playEffect(CategoryPrompt[n]);
}

void Dress_Up::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (!touches.empty() && touches.front()) touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void Dress_Up::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (touches.empty() || !touches.front()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
}

// --- page buttons

void Dress_Up::pageStep(MenuItemImage* pressed, MenuItemImage* other, int delta) {
    TapSound();
    pressed->stopAllActions();
    const float u = designFactorUniform();
    pressed->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * u), ScaleTo::create(0.1f, u), nullptr));
    // A step in one direction always makes the opposite one possible, so the other button becomes
    // live.
    other->setOpacity(255);
    panelTapAllowed = false;
    scheduleOnce(
        "Manage_MainpanelTap", [this](float) { Manage_MainpanelTap(); }, 0.5f);
    subPage += delta;
}

void Dress_Up::NextSubAction(Ref* sender) {
    auto* item = dynamic_cast<MenuItemImage*>(sender);
    // A dimmed menu item still calls its handler, so the opacity must be tested here.
    // panelTapAllowed holds off the next step for 0.5 s, longer than the 0.4 s change of
    // thumbnails.
    if (!item || item != subNextButton || !panelTapAllowed || item->getOpacity() != 255) return;
    if (subPage >= pageCount(selectedCategory)) return;  // no page after the last
    pageStep(subNextButton, subPrevButton, +1);
    SubPanel_Action();
}

void Dress_Up::PrevSubAction(Ref* sender) {
    auto* item = dynamic_cast<MenuItemImage*>(sender);
    if (!item || item != subPrevButton || !panelTapAllowed || item->getOpacity() != 255) return;
    if (subPage <= 1) return;  // no page before the first
    pageStep(subPrevButton, subNextButton, -1);
    if (validCategory(selectedCategory) && subPage >= 1) {
        // Dims previous on reaching page 1; the matching rule for next is at the end of
        // SubPanel_Action.
        if (subPage == 1) subPrevButton->setOpacity(50);
        SubPanel_Action();
    }
}

// --- wardrobe

void Dress_Up::Dress_Thumb_Panel_Touch(Ref* sender) { thumbnailTapped(1, sender); }
void Dress_Up::Shoes_Thumb_Panel_Touch(Ref* sender) { thumbnailTapped(2, sender); }
void Dress_Up::Crown_Thumb_Panel_Touch(Ref* sender) { thumbnailTapped(3, sender); }
void Dress_Up::Neckless_Thumb_Panel_Touch(Ref* sender) { thumbnailTapped(4, sender); }
void Dress_Up::Shocks_Thumb_Panel_Touch(Ref* sender) { thumbnailTapped(5, sender); }
void Dress_Up::Earring_Thumb_Panel_Touch(Ref* sender) { thumbnailTapped(6, sender); }
void Dress_Up::Bracelet_Thumb_Panel_Touch(Ref* sender) { thumbnailTapped(7, sender); }
void Dress_Up::Bag_Thumb_Panel_Touch(Ref* sender) { thumbnailTapped(8, sender); }

// Puts an item on, or takes it off if it is the one already worn. The item is recorded at once,
// but the skeleton changes only in land, when the flying picture arrives.
void Dress_Up::thumbnailTapped(int c, Ref* sender) {
    if (selectedCategory != c || !panelTapAllowed) return;
    auto* item = dynamic_cast<MenuItemImage*>(sender);
    if (!item) return;
    // Undoes the tag built in buildWardrobe: 307 in category 3 gives 7. The comparison below
    // rejects a sender that is not the thumbnail with that number.
    const int n = item->getTag() - 100 * c;
    if (thumbnailOf(c, n) != item) return;
    const Category& cat = categories()[c];
    const float fx = designFactorX(), fy = designFactorY();

    item->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * designFactorUniform()),
                                     ScaleTo::create(0.2f, fx, fy), nullptr));
    TapSound();
    // The lock of 0.8 s outlasts the flight of 0.4 s, so an item lands before another can be
    // tapped.
    panelTapAllowed = false;
    scheduleOnce(
        "Manage_MainpanelTap", [this](float) { Manage_MainpanelTap(); }, 0.8f);

    if (n == *cat.chosen) {
        // Take off: back to the plain dress or pair 19, else bare.
        CharacterSlots::hideFamily(princessSkeleton, CharacterSlots::categoryFamily(c));
        CharacterSlots::show(princessSkeleton, CharacterSlots::takeOffShown(c));
        *cat.chosen = CharacterSlots::takeOffValue(c);
        for (int k = 1; k <= cat.items; ++k) stopWobble(thumbnail[c][k]);
        return;
    }

    if (cat.sparkleAtTap) SparkelSound(cat.sparkle);
    categoryChosen[c] = true;
    *cat.chosen = n;
    Sprite* flying = flyingItem[c];
    // Cancels what an earlier flight may have left running, including its callback to land.
    flying->stopAllActions();
    // The thumbnail's position belongs to its menu, inside a sliding panel; going through world
    // space gives the same spot in this layer, where the flying picture lives.
    flying->setPosition(convertToNodeSpace(item->getParent()->convertToWorldSpace(item->getPosition())));
    flying->setScale(0);
    flying->setVisible(true);
    flying->initWithFile(numbered(cat.flyImage, n));
    // The growth takes 0.2 s and the move 0.4 s, and the callback waits for the longer one.
    flying->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.2f, fx, fy),
                      MoveTo::create(0.4f, designPoint(cat.target.x, cat.target.y)), nullptr),
        CallFunc::create([this, c] { land(c); }), nullptr));
}

void Dress_Up::dressChange() { land(1); }
void Dress_Up::shoesChange() { land(2); }
void Dress_Up::crownChange() { land(3); }
void Dress_Up::necklessChange() { land(4); }
void Dress_Up::shocksChange() { land(5); }
void Dress_Up::earringChange() { land(6); }
void Dress_Up::braceletChange() { land(7); }
void Dress_Up::bagChange() { land(8); }

// Changes the clothes on the skeleton when a flight ends. The number comes from the category's
// global, which thumbnailTapped has set before the flight.
void Dress_Up::land(int c) {
    if (!validCategory(c)) return;
    const Category& cat = categories()[c];
    flyingItem[c]->setScale(0);
    flyingItem[c]->setVisible(false);

    // Hides the whole family first, so the item worn before does not show through under the new
    // one.
    CharacterSlots::hideFamily(princessSkeleton, CharacterSlots::categoryFamily(c));
    // This slot is hidden by its own call before the chosen dress is shown, so it does not stay
    // behind other dresses.
    if (c == 1) CharacterSlots::hide(princessSkeleton, "Dress/dress_1_Back");
    CharacterSlots::showItem(princessSkeleton, CharacterSlots::categoryFamily(c), *cat.chosen);

    // The first point uses the left burst and a second the right one, as with the two shoes or
    // earrings. More than two points would share the right burst.
    for (std::size_t i = 0; i < cat.bursts.size(); ++i) {
        ParticleSetup* burst = (i == 0 ? leftBurst : rightBurst).get();
        if (burst) burst->ResetParticle1(false, designPoint(cat.bursts[i].x, cat.bursts[i].y), 0);
    }
    if (!cat.sparkleAtTap) SparkelSound(cat.sparkle);
    // Each landing asks again whether all categories are done; the delay leaves room for the burst
    // and the sparkle sound.
    scheduleOnce(
        "PhaseComplate", [this](float) { PhaseComplate(); }, 1.5f);
    // As 30 is even, the remainder keeps the parity of the random number: praise is tried for
    // about half of the landings.
    if (random32() % 30 % 2 == 1) Appriciation();

    // Goes through all thumbnails, not just the visible page, because the one worn before may be
    // on another page.
    for (int k = 1; k <= cat.items; ++k) {
        if (k == *cat.chosen)
            wobble(thumbnail[c][k]);
        else
            stopWobble(thumbnail[c][k]);
    }
}

// --- sounds

void Dress_Up::TapSound() { Audio::instance().playEffect(TapFile); }

void Dress_Up::SparkelSound(int n) {
    if (n >= 1 && n <= 4) Audio::instance().playEffect("Sparkle " + std::to_string(n) + ".mp3");
}

// Shares vocalBusy with the category prompts, so praise is dropped, not queued, while another
// voice holds the lock.
void Dress_Up::Appriciation() {
    if (vocalBusy) return;
    vocalBusy = true;
    scheduleOnce(
        "Manage_Vocals", [this](float) { Manage_Vocals(); }, 2.0f);
    Audio::instance().playEffect(Praise[random32() % 12]);
}

// --- the end

void Dress_Up::PhaseComplate() {
    for (int c = 1; c <= Categories; ++c)
        if (!categoryChosen[c]) return;
    // The dress panel's opacity serves as a run-once mark: 254 is set below and looks the same,
    // but stops later landings from repeating the voice and stacking pulses.
    if (panelBack[1]->getOpacity() != 255) return;
    Audio::instance().playEffect("I LOOK BEAUTIFUL AND LOVE TO SEE MYSELF .mp3");
    if (ParticleSetup* burst = leftBurst.get()) burst->ResetParticle(true, designPoint(384, 512), 0.1f);
    panelBack[1]->setOpacity(254);
    // This is what makes the button both visible and pressable in ccTouchesBegan.
    doneButton->setOpacity(255);
    const float u = designFactorUniform();
    doneButton->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 0.9f * u), ScaleTo::create(0.5f, u), nullptr)));
}

void Dress_Up::Replace_Level() {
    // The transition is passed as a function, so the next scene is built only if and when
    // SceneLeave calls it.
    SceneLeave::replace(this, [] { return RoundFadeTransition::create(1.5f, Level_Screen::scene()); });
}

// Clears the dressing controls away and turns this layer into the ending page, keeping the dressed
// princess as one of its figures.
void Dress_Up::Done_Action() {
    for (Node* node : std::initializer_list<Node*>{doneButton, mainPanel, mainUpButton, mainDownButton,
                                                   subPrevButton, subNextButton})
        node->setPosition(Parked);
    for (int n = 1; n <= Categories; ++n) {
        mainButton[n]->setPosition(Parked);
        subPanel[n]->setPosition(Parked);
    }
    // Where the ending page's first speaker stands.
    princessSkeleton->setScale(0.9f * designFactorX(), 0.9f * designFactorY());
    princessSkeleton->setPosition(designPoint(240, 50));

    Common_Ending_Story* ending = Common_Ending_Story::create();
    if (!ending) {
        log("Dress_Up: no ending page could be made");
        return;
    }
    addChild(ending, 1000);
    // The princess stands in this figure's place, so it is hidden to avoid showing two at once.
    if (ending->firstSkeleton) ending->firstSkeleton->setVisible(false);
    scheduleOnce(
        "Happy_Animation", [this](float) { Happy_Animation(); }, 1.0f);
}

void Dress_Up::Happy_Animation() {
    // Replaces whatever track 1 holds, including a queued idle. Three speeches then play in turn,
    // and the looped "Idle" follows so that she does not freeze at the end.
    princessSkeleton->setAnimation(1, "Speech", false);
    princessSkeleton->addAnimation(1, "Speech", false);
    princessSkeleton->addAnimation(1, "Speech", false);
    princessSkeleton->addAnimation(1, "Idle", true);
}

void Dress_Up::keyBackClicked() {
    // Over a level the level scene's own back key applies.
    if (IsKeyback || Which_Level != 12 || leaving) return;
    // Set before leaving, so a second press returns above and keyPadTouch does not enable the key
    // again.
    leaving = true;
    PlaceholderLevel::leaveForLevelMap(this);
}
