/*
 * Runs a kitchen level in two stages, cooking and serving. While cooking, a round button is
 * dragged from the right-hand panel to its appliance, which opens that food's pop-up; a scheduled
 * check then watches the completion flags and puts the finished food on the counter. Once five
 * foods are done, the panel slides out and two customers take turns asking for one food per visit,
 * served by dragging. The touch hooks choose between the two drags through held_ and dragged_,
 * while P5_Back_Touch_Manage blocks touches from the moment a button reaches its appliance until
 * the guards are cleared.
 */
#include "levels/kitchen/Phase5.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/progress_timer.h>
#include <engine/scene/sprite.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/BeganMenu.h"
#include "kit/DesignSprite.h"
#include "kit/EntryEffects.h"
#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SceneLeave.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"
#include "kit/ZorderChangeAction.h"
#include "levels/kitchen/Phase5_Popup_1.h"
#include "levels/kitchen/Phase5_Popup_2.h"
#include "levels/kitchen/Phase5_Popup_3.h"
#include "levels/kitchen/Phase5_Popup_4.h"
#include "levels/kitchen/Phase5_Popup_5.h"
#include "shell/Globals.h"

using namespace engine;

namespace {

// The effect goes through the shared audio instance, so Which_Select_Item can silence it with
// stopAllEffects.
void play(const char* file) { Audio::instance().playEffect(file); }

// The format must hold exactly one int conversion. Names longer than 95 characters are cut by
// snprintf rather than overrunning the buffer; "P5_Decoration_plate_%d.png" with 11 gives
// "P5_Decoration_plate_11.png".
std::string numbered(const char* format, int n) {
    char name[96];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// A place far outside the screen. Progress bars, food groups and used hit areas wait here, so a
// parked hit area can no longer be touched although its sprite still exists.
Point parked() { return {10000, 10000}; }
Point design(Point p) { return designPoint(p.x, p.y); }

// A sprite at a design point with the uniform scale (per-axis factors when
// `perAxis`), added to `parent` at z.
Sprite* sprite(const std::string& image, Point at, bool perAxis, Node* parent, int z) {
    Sprite* s = designSprite(image, at);
    if (!perAxis) s->setScale(designFactorUniform());
    parent->addChild(s, z);
    return s;
}

// Food f = index + 1: where its appliance stands and where its button lands.
struct Appliance {
    // All three points are in design units. The button snaps to placed when it touches the
    // appliance at at, then hops to jumpTo with the arc height below; buttonMoved scales them to
    // the screen.
    Point at, placed, jumpTo;
    float height;
};
constexpr Appliance kAppliances[5] = {
    {{225, 496}, {255, 500}, {228, 512}, 40}, {{448, 236}, {380, 257}, {440, 238}, 40},
    {{282, 145}, {310, 140}, {280, 150}, 50}, {{81, 438}, {100, 399}, {80, 425}, 50},
    {{118, 236}, {140, 180}, {130, 220}, 50},
};
// Place of the topmost panel slot, from which slotPoint counts downwards.
constexpr Point kPanelBase{693, 864};

// The finished foods on the counter: items laid out as if the group filled
// the screen, the group scaled about the centre and moved by its offset.
enum class Role { Napkin, Plate, Food, Plain, Straw };
// One picture of a finished food. The role decides which pointer array keeps the item, so that
// showFinished can later swap its image; Plain items are never changed after building.
struct FoodItem {
    Role role;
    const char* image;
    Point at;
    float scale;
};
// home is an offset from the screen centre, not a position on the screen. For food 1, the plate at
// x 365 lands at 384 + (365 - 384) * 0.6 - 142 = 230.6, close to its appliance at x 225.
struct FinishedFood {
    float groupScale;
    Point home;
    std::vector<FoodItem> items;
};
// Takes food numbers 1 to 5 and does not check them, so callers must stay in range. The table is
// built on the first call and shared afterwards, which makes the returned reference lasting.
const FinishedFood& finished(int f) {
    static const FinishedFood foods[5] = {
        {0.6f,
         {-142, -28},
         {{Role::Napkin, "P5_Decoration_Nepkin_1.png", {478, 461}, 1},
          {Role::Plate, "P5_Juice_Ready_0.png", {365, 485}, 0.6f},
          {Role::Plain, "P5_Juice_Ready_1.png", {360, 580}, 1},
          {Role::Food, "P5_Juice_Ready_2_1.png", {360, 580}, 1},
          {Role::Straw, "P5_Decoration_Strw_1.png", {432, 730}, 1},
          {Role::Plain, "P5_Juice_Ready_3.png", {360, 580}, 1}}},
        {1.0f,
         {135, -85},
         {{Role::Napkin, "P5_Decoration_Nepkin_1.png", {380, 345}, 0.8f},
          {Role::Plate, "P5_Juice_Ready_0.png", {280, 350}, 0.62f},
          {Role::Plain, "P5_Popup_2_ready_donut.png", {280, 355}, 0.56f},
          {Role::Straw, "P5_Decoration_Strw_1.png", {340, 420}, 0.8f}}},
        {0.9f,
         {-3, -218},
         {{Role::Napkin, "P5_Decoration_Nepkin_1.png", {380, 340}, 0.8f},
          {Role::Plate, "P5_Juice_Ready_0.png", {280, 338}, 0.62f},
          {Role::Food, "", {280, 355}, 0.56f},  // the burger of Which_burger1
          {Role::Straw, "P5_Decoration_Strw_1.png", {335, 428}, 0.8f}}},
        {0.6f,
         {-307, -112},
         {{Role::Napkin, "P5_Decoration_Nepkin_1.png", {465, 475}, 1},
          {Role::Plate, "P5_Juice_Ready_0.png", {365, 485}, 0.6f},
          {Role::Plain, "P5_Juice_Ready_1.png", {360, 580}, 1},
          {Role::Food, "P5_5_Milk_Shake_1.png", {360, 580}, 1},
          {Role::Plain, "P5_5_Milk_Shake_4.png", {362, 592}, 1.08f},
          {Role::Straw, "P5_Decoration_Strw_1.png", {432, 730}, 1},
          {Role::Plain, "P5_Juice_Ready_3.png", {360, 580}, 1}}},
        {0.9f,
         {-184, -121},
         {{Role::Napkin, "P5_Decoration_Nepkin_1.png", {380, 340}, 0.8f},
          {Role::Plate, "P5_Juice_Ready_0.png", {280, 338}, 0.62f},
          {Role::Plain, "P5_P5_Ready_Pizza_1.png", {280, 340}, 0.56f},
          {Role::Straw, "P5_Decoration_Strw_1.png", {335, 415}, 0.8f}}},
    };
    return foods[f - 1];
}

// The serving stage by food code (1 juice, 2 smoothie, 3 donut, 4 burger, 5 pizza).
struct StageFood {
    // Two numberings meet here: the row is the food code minus one, while this field is the food
    // number used by the panel, the flags and the finished groups. Code 2, for example, is food 4.
    int food;
    // finger shifts the hit area away from the touch point while dragging, and dragged shifts the
    // food picture in the same way.
    Point finger, dragged;
    Rect zone;
    // Both are group offsets like FinishedFood::home: accepted is where the food rests in front of
    // the customer, leave is where it slides out with them.
    Point accepted, leave;
};
// The zones are only 5 to 20 units wide because the test is an intersection with the whole hit
// area, not with the finger.
constexpr StageFood kStage[5] = {
    {1, {0, 60}, {0, 50}, {340, 510, 5, 5}, {-58, 31}, {1100, 10}},
    {4, {0, 80}, {0, 70}, {465, 520, 20, 20}, {135, 14}, {1500, 15}},
    {2, {0, 60}, {100, 230}, {320, 510, 10, 10}, {63, 177}, {1300, 177}},
    {3, {0, 60}, {90, 220}, {465, 520, 20, 20}, {225, 165}, {1100, 165}},
    {5, {0, 70}, {90, 230}, {320, 510, 10, 10}, {39, 180}, {1500, 180}},
};
// Visit k takes this food code; odd visits are customer A's.
constexpr int kVisitCode[5] = {5, 2, 3, 4, 1};

// Origin and size are scaled per axis, matching the per-axis placing of points. With both factors
// at 2, the zone {340, 510, 5, 5} becomes {680, 1020, 10, 10}.
Rect designRect(const Rect& r) {
    const float fx = designFactorX(), fy = designFactorY();
    return {r.origin.x * fx, r.origin.y * fy, r.size.width * fx, r.size.height * fy};
}

// Takes the food number, not the food code. An unknown number gives null, which Which_Select_Item
// handles in the same way as a pop-up that failed to build.
KitchenPopup* makePopup(int food) {
    switch (food) {
        case 1: return Phase5_Popup_1::create();
        case 2: return Phase5_Popup_2::create();
        case 3: return Phase5_Popup_3::create();
        case 4: return Phase5_Popup_4::create();
        case 5: return Phase5_Popup_5::create();
        default: return nullptr;
    }
}

}  // namespace

Point Phase5::appliancePoint(int i) { return i >= 0 && i < FoodCount ? kAppliances[i].at : Point(); }
// Slots run downwards 160 units apart: index 0 is at y 864, index 2 at y 544 and index 4 at y 224.
Point Phase5::slotPoint(int i) { return kPanelBase - Point(0, 160.0f * static_cast<float>(i)); }
// Returns 0 for a code outside 1 to 5. The accessors for finished foods turn that 0 into null.
int Phase5::foodOfCode(int code) { return code >= 1 && code <= 5 ? kStage[code - 1].food : 0; }
// Goes from visit to code to food. Visit 2 has code 2 and so food 4; the five visits together ask
// for foods 5, 4, 2, 3 and 1.
int Phase5::foodOfVisit(int k) { return k >= 1 && k <= 5 ? foodOfCode(kVisitCode[k - 1]) : 0; }

// --- the opening

bool Phase5::init() {
    // The row is chosen once: 8 for level 8, else 5.
    const int level = Which_Level == 8 ? 8 : 5;

    // These choices are globals that survive the scene, so they are reset before anything is
    // built; otherwise a second run would begin with the foods of the first.
    P5_Which_Fruite_Flavour_Select = P5_Which_Juice_Select = Which_Number_Item_isProcessing = 0;
    P5_Which_Burger_Select = P5_Which_Pizza_Veriaty_Select = P5_Which_Icecream_Select = 0;
    // Food numbers start at 1, so entry 0 is left alone. The value -1 means nothing was chosen:
    // showFinished then hides the napkin and straw and uses the default plate.
    for (int k = 1; k <= 6; ++k) {
        P5_Which_Dish_Select[k] = P5_Which_Napkin_Select[k] = P5_Which_Strow_Select[k] = -1;
        P5_Item_Complete_Or_Not[k] = P5_Check_Complete_Or_Not[k] = Dish_Visible_or_Not[k] = false;
    }
    P1_Back_Touch_Manage = P5_Back_Touch_Manage = false;
    // A pop-up of an earlier kitchen cannot still be open.
    isPopupOpen = 0;

    LevelValues v;
    v.level = level;
    v.analyticsName = "Phase5";
    v.startVoice = "P5_STARTING VOCAL.mp3";
    v.kitLayersAfterVoice = true;
    v.particleZ = 100;
    v.hintZ = 90;
    v.settingsZ = 5;
    v.firstTouch = 1.0f;
    v.backgroundSound = nullptr;
    v.particleGlobal = &P5_Particle;
    v.hintGlobal = &P5_Indication;
    v.settingsGlobal = &P5_Setting;
    v.boardGlobal = &P5_TB;
    v.endingGlobal = &P5_Ending_Stroy;
    v.boardButtonPlace = {60, 60};
    v.boardButtonZ = 10;
    v.boardTwinkle = {65, 65};
    v.boardAnchor = {0, 0};
    v.boardZ = 50;
    v.boardLock = 0;
    v.boardGuard = &P5_Back_Touch_Manage;
    v.endingZ = 100;
    v.endingDelay = 1.0f;
    // Nothing of the scene is built if the shared opening fails, and the caller receives the
    // failure.
    if (!beginOpening(v)) return false;
    setTouchEnabled(false);

    buildBackground("P5_Background_ipad.png");
    buildStage();
    buildPanel();
    lockTouch(1.0f);
    // Index 0 is a real button, so "nothing held" needs its own value. The tests held_ <= 4 and
    // dragged_ between 1 and 5 rely on NoneHeld being greater than 5.
    held_ = NoneHeld;
    dragged_ = NoneHeld;
    buildBoardButton(true);

    for (int column = 1; column <= 6; ++column) Treatment_Donetool[level][column] = 0;
    // The flags were cleared above, so this first pass changes nothing. The scheduled passes that
    // follow notice a finished food, until Complete_All_Veriaty unschedules them.
    Juice_Ready_Update();
    schedule("Juice_Ready_Update", [this](float) { Juice_Ready_Update(); }, 0);
    return true;
}

void Phase5::buildStage() {
    Sprite* barPanel = sprite("p5_ProgressPanel.png", {384, 512}, true, this, 0);
    // The bar is built now but parked, because it is needed only when serving starts;
    // Complete_All_Veriaty then moves it to the top of the screen.
    barPanel->setPosition(parked());
    barPanel_ = barPanel;
    ProgressTimer* fill = ProgressTimer::create(Sprite::create("p5_ProgressProgress.png"));
    fill->setType(ProgressTimer::Type::Bar);
    // With the midpoint at the left edge and change along x only, the bar grows from left to right
    // as the percentage rises.
    fill->setMidpoint({0, 0.5f});
    fill->setBarChangeRate({1, 0});
    fill->setPercentage(0);
    fill->setPosition(211, 30);
    barPanel->addChild(fill);
    barFill_ = fill;
    Sprite* barFrame = sprite("p5_Progress_upper.png", {384, 512}, true, this, 0);
    barFrame->setPosition(parked());
    barFrame_ = barFrame;

    GameSkeleton* a = GameSkeleton::createWithFile("P5_Phase_02.json", "P5_Phase_02.atlas", 1);
    // The negative x factor mirrors the skeleton. Both customers start at x beyond 1400, outside
    // the 768 unit wide design area, and walk in when their visit comes.
    a->setScale(-designFactorX(), designFactorY());
    a->setAnimation(1, "Ready_For_Food", true);
    a->setPosition(designPoint(1480, 40));
    addChild(a);
    customers_[0] = a;
    GameSkeleton* b = GameSkeleton::createWithFile("Phase_05.json", "Phase_05.atlas", 1);
    b->setScale(0.7f * designFactorX(), 0.7f * designFactorY());
    b->setAnimation(1, "Idle_Down", true);
    b->setPosition(designPoint(1440, -50));
    addChild(b);
    customers_[1] = b;

    Sprite* bubble = sprite("Char_Popup_Item_0.png", {350, 700}, false, this, 0);
    // Scaling happens about the anchor, so the bubble seems to grow out of its lower right corner.
    bubble->setAnchorPoint({0.92f, 0.1f});
    bubble->setScale(0);
    bubble_ = bubble;
    const Size size = bubble->getContentSize();
    // The wishes are children of the bubble and therefore grow and shrink with it. They are
    // numbered by visit, not by food, and Character_Come_and_Popup_Open shows one at a time.
    for (int k = 1; k <= FoodCount; ++k) {
        Sprite* wish = Sprite::create(numbered("Char_Popup_Item_%d.png", k));
        wish->setPosition(size.width / 2, size.height / 2);
        wish->setVisible(false);
        bubble->addChild(wish);
        wishes_[k - 1] = wish;
    }

    // These sprites stay invisible and serve only through their bounding boxes. A finished food
    // cannot be tested by its own position, because its group is placed by an offset from the
    // centre.
    for (int i = 0; i < FoodCount; ++i) {
        Sprite* hit = sprite(numbered("Playarea_Object_%d.png", i), appliancePoint(i), false, this, 10);
        hit->setVisible(false);
        hitAreas_[i] = hit;
    }
}

void Phase5::buildPanel() {
    Sprite* counter = sprite("P5_Table_Ipad.png", {384, 512}, true, this, 0);
    counter_ = counter;
    Sprite* panel = sprite("P5_Panel.png", {662, 552}, true, this, 0);
    panelSprite_ = panel;
    EntryEffects::EntryAction(panel, 2.0f, FromRight);
    counter->runAction(Sequence::create(DelayTime::create(0.5f), SoundAction::create("Panel Entry.mp3", 0.45f), nullptr));

    for (int i = 0; i < FoodCount; ++i) {
        Sprite* tick = sprite("P5_Panel_Right_Sign.png", {585, 815 - 160.0f * static_cast<float>(i)}, false,
                                   this, 0);
        // Starts at scale 0 so that showFinished can let the tick grow to full size.
        tick->setScale(0);
        tick->setVisible(false);
        ticks_[i] = tick;
    }

    buildFinishedFoods();

    const float s = designFactorUniform();
    std::vector<MenuItem*> slots, buttons, appliances;
    for (int i = 0; i < FoodCount; ++i) {
        MenuItemImage* slot = MenuItemImage::create("P5_Panel_Button.png", "P5_Panel_Button.png");
        slot->setPosition(design(slotPoint(i)));
        slot->setScale(s);
        EntryEffects::EntryAction(slot, 1.0f, FromRight);
        slots_[i] = slot;
        slots.push_back(slot);

        const std::string round = numbered("Panel_Round_Item_%d.png", i);
        MenuItemImage* button = MenuItemImage::create(round, round, [this](Ref* r) { Panel_Item_Click(r); });
        button->setPosition(design(slotPoint(i)));
        button->setScale(s);
        // The tag carries the index that the click handlers read back; button, slot and appliance
        // with the same index belong to one food.
        button->setTag(i);
        buttons_[i] = button;
        buttons.push_back(button);

        const std::string object = numbered("Playarea_Object_%d.png", i);
        MenuItemImage* appliance =
            MenuItemImage::create(object, object, [this](Ref* r) { Playarea_Item_Click(r); });
        appliance->setPosition(design(appliancePoint(i)));
        appliance->setScale(s);
        appliance->setTag(i);
        appliances_[i] = appliance;
        appliances.push_back(appliance);
    }
    BeganMenu* slotMenu = BeganMenu::createWithArray(slots);
    // With the menu at the origin, item positions can be given directly as screen points. The
    // bounding boxes of buttons and appliances are then comparable in buttonMoved, although they
    // sit in different menus.
    slotMenu->setPosition(0, 0);
    addChild(slotMenu);
    slotMenu_ = slotMenu;
    BeganMenu* buttonMenu = BeganMenu::createWithArray(buttons);
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 1);
    buttonMenu_ = buttonMenu;
    BeganMenu* applianceMenu = BeganMenu::createWithArray(appliances);
    applianceMenu->setPosition(0, 0);
    addChild(applianceMenu);
    applianceMenu_ = applianceMenu;
    for (int i = 0; i < FoodCount; ++i) {
        // The entries are staggered by 0.18 seconds, so the last of the five starts after 0.72
        // seconds.
        const float delay = 0.18f * static_cast<float>(i);
        appliances_[i]->setPosition(design(appliancePoint(i)));
        EntryEffects::EntryAction(appliances_[i].get(), 0.5f, delay, FromLeft);
        EntryEffects::EntryAction(buttons_[i].get(), 0.5f, delay, FromRight);
    }
    appliances_[1]->runAction(Repeat::create(SoundAction::create("Tool entry.mp3", 0.17f), 6));
}

// Builds the five groups once, hidden and parked. Their pictures are placeholders at this point:
// showFinished swaps in what was really chosen and moves the group to its home.
void Phase5::buildFinishedFoods() {
    const float s = designFactorUniform();
    for (int f = 1; f <= FoodCount; ++f) {
        const FinishedFood& food = finished(f);
        std::vector<MenuItem*> items;
        for (const FoodItem& it : food.items) {
            // The burger has no fixed picture in the table, so its name comes from Which_burger1.
            // The same name is built again in showFinished, since the choice can change before
            // then.
            const std::string image = f == 3 && it.role == Role::Food
                                          ? numbered("P5_P3_Ready_Burger_%d.png", Which_burger1)
                                          : std::string(it.image);
            MenuItemImage* item = MenuItemImage::create(image, image);
            item->setPosition(design(it.at));
            item->setScale(s * it.scale);
            if (it.role == Role::Napkin || it.role == Role::Straw) item->setVisible(false);
            if (it.role == Role::Napkin) napkins_[f - 1] = item;
            if (it.role == Role::Plate) plates_[f - 1] = item;
            if (it.role == Role::Straw) straws_[f - 1] = item;
            if (it.role == Role::Food) foodImages_[f - 1] = item;
            items.push_back(item);
        }
        BeganMenu* group = BeganMenu::createWithArray(items);
        group->setScale(food.groupScale);
        addChild(group);
        group->setVisible(false);
        group->setPosition(parked());
        foods_[f - 1] = group;
    }
}

void Phase5::onExit() {
    // No guard of the kitchen outlives it, whichever way it was left.
    isPopupOpen = 0;
    P5_Back_Touch_Manage = false;
    LevelScene::onExit();
}

void Phase5::keyBackClicked() {
    // The base class goes first, because only afterwards can leaving() tell whether this key press
    // started the departure. If it did not, the guards stay as they are and an open pop-up keeps
    // the kitchen blocked.
    LevelScene::keyBackClicked();
    if (leaving()) clearPopupGuards();
}

bool Phase5::leaving() const { return SceneLeave::isLeaving(this); }

// --- read back

MenuItemSprite* Phase5::panelButton(int i) const { return i >= 0 && i < FoodCount ? buttons_[i].get() : nullptr; }
MenuItemSprite* Phase5::panelSlot(int i) const { return i >= 0 && i < FoodCount ? slots_[i].get() : nullptr; }
MenuItemSprite* Phase5::appliance(int i) const { return i >= 0 && i < FoodCount ? appliances_[i].get() : nullptr; }
Sprite* Phase5::tick(int i) const { return i >= 0 && i < FoodCount ? ticks_[i].get() : nullptr; }
Sprite* Phase5::hitArea(int i) const { return i >= 0 && i < FoodCount ? hitAreas_[i].get() : nullptr; }
// Finished foods count from 1, whereas buttons, slots, appliances, ticks and hit areas count from
// 0. That is why callers pair finishedFood(f) with hitArea(f - 1).
Menu* Phase5::finishedFood(int f) const { return f >= 1 && f <= FoodCount ? foods_[f - 1].get() : nullptr; }
MenuItemSprite* Phase5::foodPlate(int f) const { return f >= 1 && f <= FoodCount ? plates_[f - 1].get() : nullptr; }
MenuItemSprite* Phase5::foodNapkin(int f) const { return f >= 1 && f <= FoodCount ? napkins_[f - 1].get() : nullptr; }
MenuItemSprite* Phase5::foodStraw(int f) const { return f >= 1 && f <= FoodCount ? straws_[f - 1].get() : nullptr; }
// Also null for foods 2 and 5, which have no item with the Food role; showFinished skips the image
// swap for them.
MenuItemSprite* Phase5::foodImage(int f) const {
    return f >= 1 && f <= FoodCount ? foodImages_[f - 1].get() : nullptr;
}
SkeletonAnimation* Phase5::customer(int which) const {
    return which >= 0 && which < 2 ? customers_[which].get() : nullptr;
}
Sprite* Phase5::wish(int k) const { return k >= 1 && k <= FoodCount ? wishes_[k - 1].get() : nullptr; }

// --- taking a button to its appliance

void Phase5::Panel_Item_Click(Ref* sender) {
    auto* button = dynamic_cast<MenuItemSprite*>(sender);
    // cookingDone_ closes the panel for good once the five foods are ready, while the touch guard
    // closes it only while a pop-up is on its way or open.
    if (!button || P5_Back_Touch_Manage || leaving() || cookingDone_) return;
    const int i = button->getTag();
    if (i < 0 || i >= FoodCount) return;
    play("P5_tap button.mp3");
    Which_Number_Item_isProcessing = i + 1;
    log("Which_Number_Item_isProcessing => %d", Which_Number_Item_isProcessing);
    // Lifts the whole menu so the dragged button passes over the appliances. ZorderChangeAction
    // puts it back to 1 when the button lands or is let go.
    if (Menu* m = buttonMenu()) reorderChild(m, 15);
    // Taken while it still slides in or shakes: its home is its slot.
    if (button->getNumberOfRunningActions() > 0) {
        button->stopAllActions();
        button->setPosition(design(slotPoint(i)));
    }
    // From here touchMoved drags this button, and buttonEnded returns it to heldHome_ unless it
    // reaches its appliance first.
    held_ = i;
    heldHome_ = button->getPosition();
    if (HintAnimation* h = hint())
        h->Arrow_hint(design(appliancePoint(i) + Point(45, 50)), 0, 45);
    const std::string shadowless = numbered("Panel_Round_Item_Without_Shadow_%d.png", i);
    button->setNormalImage(Sprite::create(shadowless));
    button->setSelectedImage(Sprite::create(shadowless));
    log("Panel_Item_Move => %d", i);
}

// Moves the held button with the finger and accepts it as soon as its box touches that of its own
// appliance, without waiting for the finger to lift. Other appliances are ignored, since target is
// looked up with the same index.
void Phase5::buttonMoved() {
    MenuItemSprite* button = panelButton(held_);
    Menu* menu = buttonMenu();
    if (!button || !menu) return;
    if (SettingPanel* s = settings()) s->HideSettingPanel();
    button->setPosition(touchPoint + designPoint(-20, 50));
    menu->reorderChild(button, 10);
    MenuItemSprite* target = appliance(held_);
    if (!target || !button->boundingBox().intersectsRect(target->boundingBox())) return;

    if (SettingPanel* s = settings()) s->ShowSettingPanel();
    menu->runAction(ZorderChangeAction::create(1));
    play("P5_put sound.mp3");
    log("%s", "INTERSECTIING..........");
    // held_ is cleared below, but the pop-up opens only after the 0.5 second hop. reached_ keeps
    // the index for Which_Select_Item until then.
    reached_ = held_;
    if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
    const Appliance& a = kAppliances[held_];
    // The callback runs after the hop, when the scene may be gone; the weak pointer turns it into
    // a no-op in that case.
    WeakPtr<Phase5> self(this);
    button->runAction(Sequence::create(Place::create(design(a.placed)),
                                       JumpTo::create(0.5f, design(a.jumpTo), a.height * designFactorY(), 1),
                                       CallFunc::create([self] {
                                           if (Phase5* p = self.get()) p->Which_Select_Item();
                                       }),
                                       nullptr));
    // Letting go here makes the rest of this touch harmless: touchMoved no longer moves the
    // button, and buttonEnded returns before sending it home.
    held_ = NoneHeld;
    P5_Back_Touch_Manage = true;
    isPopupOpen = 1;
}

void Phase5::buttonEnded() {
    // Done before the check for a held button, because touchEnded also comes here after a food
    // drag. foodMoved hides the panel, and foodEnded does not show it again itself.
    if (SettingPanel* s = settings()) s->ShowSettingPanel();
    if (held_ > 4) return;
    const int i = held_;
    held_ = NoneHeld;
    MenuItemSprite* button = panelButton(i);
    Menu* menu = buttonMenu();
    if (!button || !menu) return;
    button->setPosition(heldHome_);
    menu->reorderChild(button, 2);
    play("Tool entry.mp3");
    if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
    menu->runAction(ZorderChangeAction::create(1));
    const std::string round = numbered("Panel_Round_Item_%d.png", i);
    button->setNormalImage(Sprite::create(round));
    button->setSelectedImage(Sprite::create(round));
}

void Phase5::Which_Select_Item() {
    // Nothing opens over a kitchen that is on its way out.
    if (leaving()) return;
    Audio::instance().stopAllEffects();
    play("PopUp Window Entry.mp3");
    if (reached_ < 0 || reached_ > 4) return;
    isPopupOpen = 1;
    KitchenPopup* popup = makePopup(reached_ + 1);
    // The button goes back to its slot before the result is checked, so it is in place whether or
    // not the pop-up could be built.
    if (MenuItemSprite* button = panelButton(reached_)) button->setPosition(design(slotPoint(reached_)));
    if (!popup) {
        log("Phase5: the pop-up of food %d could not be built", reached_ + 1);
        // Without a pop-up nothing else would lift the guards set in buttonMoved, and the kitchen
        // would stay blocked.
        isPopupOpen = 0;
        P5_Back_Touch_Manage = false;
        return;
    }
    addChild(popup, 50, PopupTag);
}

void Phase5::Playarea_Item_Click(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || P5_Back_Touch_Manage || leaving()) return;
    const int i = item->getTag();
    MenuItemSprite* button = panelButton(i);
    // A button in the hand is not shaken out of it.
    if (!button || button->getNumberOfRunningActions() > 0 || held_ == i) return;
    play("Sparkle 1.mp3");
    // Tapping an appliance shakes the button that belongs to it. Two rounds of 0.2 seconds each
    // end exactly at the starting point, which is why a button already in motion is refused above:
    // its passing position would become its new resting place.
    const float x = button->getPositionX(), y = button->getPositionY(), d = 9 * designFactorX();
    button->runAction(Repeat::create(Sequence::create(MoveTo::create(0.08f, {x - d, y}),
                                                      MoveTo::create(0.08f, {x + d, y}),
                                                      MoveTo::create(0.04f, {x, y}), nullptr),
                                     2));
    log("Tag No => %d", i);
}

// --- the completion check

void Phase5::Juice_Ready_Update() {
    if (leaving()) return;
    Item_Ready_Update_Texture();
}

void Phase5::Item_Ready_Update_Texture() {
    // Only the food last picked from the panel is examined, so a completion flag of another food
    // waits until that food is picked again.
    const int f = Which_Number_Item_isProcessing;
    if (f >= 1 && f <= FoodCount && P5_Item_Complete_Or_Not[f]) showFinished(f);
    Complete_All_Veriaty();
}

// Turns a completed food into its counter display: tick, sound and particles, the appliance fading
// from use, and the chosen plate, straw, food and napkin put into the prepared group.
void Phase5::showFinished(int f) {
    const float s = designFactorUniform();
    if (Sprite* t = tick(f - 1)) {
        t->setVisible(true);
        t->runAction(Sequence::create(DelayTime::create(0.8f), EaseBackInOut::create(ScaleTo::create(0.8f, s)),
                                      nullptr));
    }
    if (Sprite* bg = background())
        bg->runAction(Sequence::create(DelayTime::create(1.3f), SoundAction::create("P8_Right Tick mark.mp3", 0.5f),
                                       nullptr));
    // Unlike P5_Item_Complete_Or_Not, which is cleared at the end, this flag stays set and is what
    // Complete_All_Veriaty counts.
    P5_Check_Complete_Or_Not[f] = true;
    markDone(f);
    if (ParticleSetup* p = particles()) {
        const Point at = designPoint(65, 65);
        p->Treatment_1(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    spinBoard(0.5f, 1.0f, 0);
    if (ParticleSetup* p = particles()) p->ResetParticle(false, design(appliancePoint(f - 1)), 1.2f);
    if (MenuItemSprite* a = appliance(f - 1)) a->runAction(Sequence::create(DelayTime::create(1.0f), Hide::create(), nullptr));

    // Shown where the appliance stood once it has gone, and busy 2.0 s more.
    if (Menu* group = finishedFood(f)) {
        group->stopAllActions();
        group->setVisible(false);
        // The trailing delay does nothing visible, but foodBegan refuses a group with running
        // actions, so the food can be picked up 3 seconds after completion at the earliest.
        group->runAction(Sequence::create(DelayTime::create(1.0f), Show::create(), DelayTime::create(2.0f), nullptr));
        setFoodOffset(f, finished(f).home);
    }
    if (MenuItemSprite* plate = foodPlate(f)) {
        // Whether a plate is shown depends on its own flag, not on the chosen number; a number
        // outside 1 to 11 merely selects the default picture.
        plate->setVisible(Dish_Visible_or_Not[f]);
        const int dish = P5_Which_Dish_Select[f];
        const std::string image = dish >= 1 && dish <= 11 ? numbered("P5_Decoration_plate_%d.png", dish)
                                                          : std::string("P5_Juice_Ready_0.png");
        plate->setNormalImage(Sprite::create(image));
        plate->setSelectedImage(Sprite::create(image));
    }
    if (MenuItemSprite* straw = foodStraw(f)) {
        const int n = P5_Which_Strow_Select[f];
        if (n >= 1 && n <= 10) {
            const std::string image = numbered("P5_Decoration_Strw_%d.png", n);
            straw->setNormalImage(Sprite::create(image));
            straw->setSelectedImage(Sprite::create(image));
            straw->setVisible(true);
        } else {
            straw->setVisible(false);
        }
    }
    if (MenuItemSprite* food = foodImage(f)) {
        std::string image;
        if (f == 1) image = numbered("P5_Juice_Ready_2_%d.png", P5_Which_Juice_Select);
        if (f == 3) {
            image = numbered("P5_P3_Ready_Burger_%d.png", Which_burger1);
            log("Which_burger1 %d", Which_burger1);
        }
        if (f == 4) image = numbered("P5_5_Milk_Shake_%d.png", P5_Which_Icecream_Select);
        food->setNormalImage(Sprite::create(image));
        food->setSelectedImage(Sprite::create(image));
    }
    if (MenuItemSprite* napkin = foodNapkin(f)) {
        const int n = P5_Which_Napkin_Select[f];
        if (n >= 1 && n <= 10) {
            const std::string image = numbered("P5_Decoration_Nepkin_%d.png", n);
            napkin->setNormalImage(Sprite::create(image));
            napkin->setSelectedImage(Sprite::create(image));
            napkin->setVisible(true);
        } else {
            napkin->setVisible(false);
        }
    }
    // Makes the display happen once. If the flag stayed set, the next pass would start the tick,
    // sounds and particles again.
    P5_Item_Complete_Or_Not[f] = false;
}

// Passes the level from cooking to serving when five check flags are set. cookingDone_ is raised
// first, so the handover cannot run twice.
void Phase5::Complete_All_Veriaty() {
    if (cookingDone_) return;
    for (int f = 1; f <= FoodCount; ++f)
        if (!P5_Check_Complete_Or_Not[f]) return;
    cookingDone_ = true;
    play("NOW SERVE IT TO THE HUNGRY LOT.mp3");
    log("%s", "Complete_All_Veriaty");
    unschedule("Juice_Ready_Update");
    for (const auto& t : ticks_)
        if (t) EntryEffects::EntryAction(t.get(), 0.6f, 1.5f, ToRight);
    if (Sprite* p = panelSprite()) EntryEffects::EntryAction(p, 0.6f, 1.5f, ToRight);
    if (Menu* m = slotMenu()) EntryEffects::EntryAction(m, 0.6f, 1.5f, ToRight);
    if (Menu* m = buttonMenu()) {
        EntryEffects::EntryAction(m, 0.6f, 1.5f, ToRight);
        // No pop-up opens over the stage.
        m->setEnabled(false);
    }
    if (Sprite* b = boardButton()) EntryEffects::EntryAction(b, 0.8f, 1.5f, ToLeft);

    for (Sprite* s : {barPanel(), barFrame()}) {
        if (!s) continue;
        // The resting place replaces the parked one before the entry effect starts.
        s->setPosition(designPoint(384, 980));
        EntryEffects::EntryAction(s, 0.5f, 1.0f, FromLeft);
    }
    if (Sprite* bg = background())
        bg->runAction(Sequence::create(DelayTime::create(1.0f), SoundAction::create("Tool entry.mp3", 0.2f), nullptr));
    // Leaves time for the panel, whose exit begins after 1.5 seconds, before the first customer's
    // visit starts.
    scheduleOnce("Character_Come_and_Popup_Open", [this](float) { Character_Come_and_Popup_Open(); }, 2.0f);
}

// --- the serving stage

void Phase5::setFoodOffset(int f, Point designOffset) {
    if (Menu* group = finishedFood(f)) group->setPosition(design(designOffset));
}

// Starts the next visit: raises the counter, opens the bubble with that visit's wish and brings in
// the customer. Odd visits use customers_[0], even ones customers_[1]; after the fifth visit the
// call does nothing.
void Phase5::Character_Come_and_Popup_Open() {
    if (leaving() || visit_ >= 5) return;
    const int k = ++visit_;
    const float s = designFactorUniform();
    if (Sprite* b = bubble()) {
        b->stopAllActions();
        b->runAction(Sequence::create(DelayTime::create(0.5f), EaseBackOut::create(ScaleTo::create(0.8f, s)), nullptr));
    }
    if (Sprite* bg = background())
        bg->runAction(Sequence::create(DelayTime::create(0.7f), SoundAction::create("PopUp Window Entry.mp3", 0.8f),
                                       nullptr));
    for (int w = 1; w <= FoodCount; ++w)
        if (Sprite* image = wish(w)) image->setVisible(w == k);
    if (k % 2 == 1) {
        if (SkeletonAnimation* a = customer(0))
            a->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.6f, designPoint(540, 50)), nullptr));
    } else if (SkeletonAnimation* b = customer(1)) {
        b->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.6f, designPoint(500, -50)), nullptr));
        // Only visits 2 and 4 reach this point, so the second opens with "Idle_Eb" and the fourth
        // with "Happy". The queued animations follow, and the last one loops.
        b->setAnimation(1, k == 2 ? "Idle_Eb" : "Happy", false);
        b->addAnimation(1, "Idle_Left_Cross_Up", false, 0);
        b->addAnimation(1, "Idle", true, 0);
    }
    log("popup_increment => %d", k);
}

bool Phase5::foodBegan(Point p) {
    // A button in the hand takes precedence, so one touch cannot drag both a button and a food.
    if (held_ <= 4) return false;
    for (int code = 1; code <= 5; ++code) {
        const int f = foodOfCode(code);
        Menu* group = finishedFood(f);
        Sprite* hit = hitArea(f - 1);
        // Skips foods not yet shown and foods still moving, including one sliding home after a
        // failed drop.
        if (!group || !hit || !group->isVisible() || group->getNumberOfRunningActions() > 0) continue;
        if (!hit->boundingBox().containsPoint(p)) continue;
        dragged_ = code;
        // Remembers the hit area's place only. The group's own home comes from the finished table
        // when foodEnded sends it back.
        draggedHome_ = hit->getPosition();
        play("P5_tap button.mp3");
        return true;
    }
    return false;
}

// Moves the hit area and the picture together. A wrong food, or one lifted before the first visit,
// follows the finger but is never served. The caller must ensure that dragged_ is between 1 and 5,
// since it indexes the table directly.
void Phase5::foodMoved() {
    const StageFood& food = kStage[dragged_ - 1];
    Menu* group = finishedFood(food.food);
    Sprite* hit = hitArea(food.food - 1);
    if (!group || !hit) return;
    if (SettingPanel* s = settings()) s->HideSettingPanel();
    hit->setPosition(touchPoint + design(food.finger));
    reorderChild(group, 10);
    // Subtracting the screen centre turns the touch point into a group offset. For code 4 with the
    // finger at design point (300, 400), this is (300 - 384 + 90, 400 - 512 + 220) = (6, 108).
    group->setPosition(touchPoint - designPoint(384, 512) + design(food.dragged));
    if (visit_ < 1 || visit_ > 5 || kVisitCode[visit_ - 1] != dragged_) return;
    if (!hit->boundingBox().intersectsRect(designRect(food.zone))) return;
    serve(dragged_);
}

// Accepts the food for the current visit, raises the bar and sends food and customer away
// together. It runs while the finger is still down.
void Phase5::serve(int code) {
    const StageFood& food = kStage[code - 1];
    const int k = visit_;
    if (SettingPanel* s = settings()) s->ShowSettingPanel();
    play("P5_put sound.mp3");
    Appreciation_Vocal();
    if (Sprite* b = bubble()) {
        b->stopAllActions();
        b->runAction(ScaleTo::create(0.5f, 0));
    }
    Menu* group = finishedFood(food.food);
    setFoodOffset(food.food, food.accepted);
    // Parking the hit area takes the served food out of play for later touches.
    if (Sprite* hit = hitArea(food.food - 1)) hit->setPosition(parked());
    // Ends the drag, so foodEnded returns early and does not pull the served food back to the
    // counter.
    dragged_ = NoneHeld;
    if (SkeletonAnimation* who = customer(k % 2 == 1 ? 0 : 1)) {
        who->stopAllActions();
        who->runAction(Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.9f, designPoint(1500, 50)), nullptr));
    }
    if (group)
        group->runAction(Sequence::create(DelayTime::create(1.0f), MoveTo::create(1.1f, design(food.leave)), nullptr));
    // Touches stay locked while food and customer leave. The next visit is scheduled for the same
    // 2 seconds, after the customer's exit of 1.0 + 0.9 seconds has finished.
    lockTouch(2.0f);
    if (k < 5)
        scheduleOnce("Character_Come_and_Popup_Open", [this](float) { Character_Come_and_Popup_Open(); }, 2.0f);
    else if (ParticleSetup* p = particles())
        p->ResetParticle(true, designPoint(384, 512), 2.0f);
}

void Phase5::foodEnded() {
    if (dragged_ < 1 || dragged_ > 5) return;
    const StageFood& food = kStage[dragged_ - 1];
    dragged_ = NoneHeld;
    play("Tool entry.mp3");
    // The hit area jumps back at once while the picture glides for 0.4 seconds; the running action
    // keeps the food from being picked up in between.
    if (Sprite* hit = hitArea(food.food - 1)) hit->setPosition(draggedHome_);
    if (Menu* group = finishedFood(food.food))
        group->runAction(Sequence::create(MoveTo::create(0.4f, design(finished(food.food).home)),
                                          ZorderChangeAction::create(1), nullptr));
}

void Phase5::Appreciation_Vocal() {
    // Five servings of 20 points fill the bar to 100, so the closing view is due at the fifth. The
    // isScheduled test keeps it from being queued twice.
    bar_ += 20;
    if (ProgressTimer* fill = barFill()) fill->setPercentage(static_cast<float>(bar_));
    if (bar_ >= 100 && !isScheduled("Completion_View")) {
        for (Sprite* s : {barPanel(), barFrame()})
            if (s) EntryEffects::EntryAction(s, 0.5f, 1.0f, ToLeft);
        scheduleOnce("Completion_View", [this](float) {
            // The player may leave during the one second wait, in which case the closing view is
            // dropped.
            if (!leaving()) Completion_View();
        }, 1.0f);
    }
    // The remainder is 0 to 8, so adding 1 picks one of the voices 1 to 9.
    play(numbered("Appreciation_PHASE5_%d.mp3", static_cast<int>(random32() % 9 + 1)).c_str());
}

// --- the frame's hooks

bool Phase5::touchGuarded() const { return P5_Back_Touch_Manage || leaving(); }

bool Phase5::propBegan(Point p) {
    // The board button is asked first; a touch it takes never starts a food drag.
    if (boardButtonBegan(p)) return true;
    return foodBegan(p);
}

void Phase5::touchMoved() {
    if (held_ <= 4)
        buttonMoved();
    else if (dragged_ >= 1 && dragged_ <= 5)
        foodMoved();
}

void Phase5::touchEnded() {
    // Both are called whatever was dragged, since each returns early when its own kind of item is
    // not held.
    buttonEnded();
    foodEnded();
}

// Lifts the guards together, so the kitchen accepts touches again. isTreatment is reset here too,
// which onExit does not do.
void Phase5::clearPopupGuards() {
    isPopupOpen = 0;
    isTreatment = false;
    P5_Back_Touch_Manage = false;
}
