/*
 * Builds the dressing screen for one cooked food and runs it until it is served or closed.
 * Sub-panel taps all go through choose, which writes the number to the kitchen's globals at once
 * and then lets decorate or undecorate change what is seen. active_ and pages_ decide which
 * sub-panel and page the paging buttons act on. Running actions double as locks: busy and the page
 * turn refuse input while a node still has one. Serve and Close both call shutDown first and end
 * in Remove_Parent, after which no member may be used.
 */
#include "levels/kitchen/Phase5_Common_Decoration_Screen.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>

#include <cstdio>
#include <string>

#include "kit/BeganMenu.h"
#include "kit/GoogleAnalytics.h"
#include "kit/ParticleSetup.h"
#include "kit/demoClass.h"
#include "levels/kitchen/KitchenPopup.h"
#include "shell/Globals.h"

using namespace engine;

namespace {

void play(const char* file) { Audio::instance().playEffect(file); }

// The name is cut at 95 characters, so a longer file name would be shortened without any error.
std::string numbered(const char* format, int n) {
    char name[96];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Far outside the design area: the Serve menu is built in full but waits here, out of reach, until
// Serve_Button_Show moves it to (0, 0).
Point parked() { return {10000, 10000}; }

MenuItemImage* designItem(const std::string& image, Point at, float sx, float sy) {
    MenuItemImage* item = MenuItemImage::create(image, image);
    item->setPosition(designPoint(at.x, at.y));
    item->setScale(sx, sy);
    return item;
}

MenuItemImage* uniformItem(const std::string& image, Point at, float k = 1) {
    const float s = designFactorUniform() * k;
    return designItem(image, at, s, s);
}

MenuItemImage* perAxisItem(const std::string& image, Point at, float k = 1) {
    return designItem(image, at, designFactorX() * k, designFactorY() * k);
}

// Replaces the normal and the selected picture together, so a pressed item does not fall back to
// the picture it was created with.
void setImages(MenuItemSprite* item, const std::string& file) {
    if (!item) return;
    item->setNormalImage(Sprite::create(file));
    item->setSelectedImage(Sprite::create(file));
}

// Item n stands in column (n - 1) % 4 on every page: plate 6 takes index 1, x = 308, the same spot
// as plate 2.
constexpr float PlateColumns[4] = {162, 308, 450, 592};
constexpr float StrawColumns[4] = {165, 310, 446, 585};

}  // namespace

// --- building

bool Phase5_Common_Decoration_Screen::init() {
    // The food number indexes the per-food globals and, less one, the target table in buildFood,
    // so a number outside 1..5 must be refused before anything is built or written.
    if (!Layer::init()) return false;
    const int f = Which_Number_Item_isProcessing;
    if (f < 1 || f > 5) {
        log("Phase5_Common_Decoration_Screen: no food %d to serve", f);
        return false;
    }
    food_ = f;
    if (random32() % 3 == 1) play("CHOOSE A COASTER .mp3");

    ParticleSetup* particles = ParticleSetup::create();
    addChild(particles, 100);
    P5_Common = particles;
    GoogleAnalytics::sendScreen("morrowvale_Phase5_Common_Decoration_Screen");
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(false);
    scheduleOnce("keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);
    // The layer's own touch stays off until Set_touch runs at 0.6 s. The menus are switched
    // separately, which is why shutDown has to handle both.
    setTouchEnabled(false);

    // A new screen starts from no plate, napkin or straw for its food.
    P5_Which_Dish_Select[f] = -1;
    Dish_Visible_or_Not[f] = false;
    P5_Which_Napkin_Select[f] = -1;
    P5_Which_Strow_Select[f] = -1;

    MenuItemImage* dim = perAxisItem("P3_IPAD_Transparent.png", {384, 512});
    MenuItemImage* board = perAxisItem("P5_Pop_up.png", {384, 512});
    board_ = board;
    BeganMenu* dimMenu = BeganMenu::create(dim, board, nullptr);
    dimMenu->setPosition(0, 0);
    addChild(dimMenu);
    menus_.emplace_back(dimMenu);

    MenuItemImage* upperA = perAxisItem("P5_Upper_panel.png", {375, 349});
    MenuItemImage* upperB = perAxisItem("P5_Upper_panel.png", {375, 230}, 0.96f);
    BeganMenu* upper = BeganMenu::create(upperA, upperB, nullptr);
    upper->setPosition(0, 0);
    addChild(upper, 5);
    menus_.emplace_back(upper);
    log("Which_Number_Item_isProcessing => %d", f);

    buildFood();

    Menu* mains = Menu::create();
    mains->setPosition(0, 0);
    const Point mainAt[3] = {{187, 230}, {372, 230}, {556, 230}};
    // Tags 11, 12 and 13 are the Kind plus 10; Panel_Main_Items_Click subtracts 10 to get the
    // sub-panel back.
    for (int k = 0; k < 3; ++k) {
        MenuItemImage* button = uniformItem(numbered("p5_panel_main_item_%d.png", k + 1), mainAt[k]);
        button->setTag(11 + k);
        button->setCallback([this](Ref* s) { Panel_Main_Items_Click(s); });
        mains->addChild(button);
        mainButtons_[k] = button;
    }
    addChild(mains, 6);
    menus_.emplace_back(mains);

    buildSubPanel(Plates);
    buildSubPanel(Napkins);
    buildSubPanel(Straws);

    MenuItemImage* next = perAxisItem("P5_Next.png", {675, 350});
    next->setTag(NextTag);
    next->setCallback([this](Ref* s) { Next_Previous_Click(s); });
    MenuItemImage* previous = perAxisItem("P5_Previous.png", {72, 350}, 0.96f);
    previous->setTag(PreviousTag);
    previous->setCallback([this](Ref* s) { Next_Previous_Click(s); });
    next_ = next;
    previous_ = previous;
    BeganMenu* paging = BeganMenu::create(next, previous, nullptr);
    paging->setPosition(0, 0);
    addChild(paging, 7);
    menus_.emplace_back(paging);
    // Opacity is state here, not just looks: Next_Previous_Click accepts a button only at exactly
    // 255, so 180 means there is no page that way. The screen opens on page 0, hence Previous
    // starts dimmed.
    previous->setOpacity(180);
    next->setOpacity(255);

    MenuItemImage* close = uniformItem("P5_Poup_Close.png", {650, 890});
    close->setTag(CloseTag);
    close->setCallback([this](Ref* s) { Close_Click(s); });
    // One step below full looks the same to the player, but Close_Click wants exactly 255. The
    // fade is therefore the timer that makes the button ready when its 2.0 s are over.
    close->setOpacity(254);
    close->runAction(FadeTo::create(2.0f, 255));
    close_ = close;
    Menu* closeMenu = Menu::create(close, nullptr);
    closeMenu->setPosition(0, 0);
    addChild(closeMenu, 10);
    menus_.emplace_back(closeMenu);

    MenuItemImage* serve = perAxisItem("P5_Serve_Button.png", {587, 450});
    // ServeTag has the same value as NextTag. The two buttons are told apart by their callbacks,
    // so do not route both through one handler that looks at tags.
    serve->setTag(ServeTag);
    serve->setCallback([this](Ref* s) { Serve_Button_Click(s); });
    serve_ = serve;
    Menu* serveMenu = Menu::create(serve, nullptr);
    // Only the menu is parked; the button inside already has its final place, so moving the menu
    // to (0, 0) is enough to show it.
    serveMenu->setPosition(parked());
    addChild(serveMenu, 12);
    serveMenu_ = serveMenu;
    menus_.emplace_back(serveMenu);

    scheduleOnce("Set_touch", [this](float) { Set_touch(); }, 0.6f);
    active_ = Plates;
    return true;
}

// Builds the food as a menu whose item order is the drawing order. The straw is put in that list
// rather than added to the layer, so that in the two drinks (1 and 4) the last picture is drawn
// over it, while on the other foods it lies on top.
void Phase5_Common_Decoration_Screen::buildFood() {
    static const struct {
        Point napkin, straw;
    } targets[5] = {{{460, 475}, {432, 730}}, {{550, 490}, {390, 625}}, {{550, 490}, {455, 640}},
                    {{460, 475}, {432, 730}}, {{530, 515}, {470, 630}}};
    napkinTarget_ = targets[food_ - 1].napkin;
    strawTarget_ = targets[food_ - 1].straw;
    startPoint_ = {360, 290};

    // Scale 0 stands for "no decoration"; Serve_Button_Click later reads the scale to decide
    // whether one is on. The napkin joins the layer before the food's menu at the same depth, so
    // it lies behind the plate and the food. Its first picture is replaced by decorate before it
    // is seen.
    Sprite* napkin = Sprite::create("P5_Decoration_Nepkin_1.png");
    napkin->setScale(0);
    napkin->setPosition(designPoint(startPoint_.x, startPoint_.y));
    addChild(napkin);
    napkin_ = napkin;

    MenuItemImage* straw = MenuItemImage::create("P5_Decoration_Strw_1.png", "P5_Decoration_Strw_1.png");
    straw->setScale(0);
    straw->setPosition(designPoint(startPoint_.x, startPoint_.y));
    straw_ = straw;

    std::vector<MenuItem*> items;
    const std::string plateImage = "P5_Juice_Ready_0.png";
    switch (food_) {
        case 1:
            items = {uniformItem(plateImage, {365, 485}, 0.6f), uniformItem("P5_Juice_Ready_1.png", {360, 580}),
                     uniformItem(numbered("P5_Juice_Ready_2_%d.png", P5_Which_Fruite_Flavour_Select), {360, 580}),
                     straw, uniformItem("P5_Juice_Ready_3.png", {360, 580})};
            break;
        case 2:
            items = {uniformItem(plateImage, {365, 490}), uniformItem("P5_Popup_2_ready_donut.png", {365, 510}),
                     straw};
            break;
        case 3:
            items = {uniformItem(plateImage, {360, 505}, 0.95f),
                     uniformItem(numbered("P5_P3_Ready_Burger_%d.png", P5_Which_Burger_Select), {350, 525}), straw};
            break;
        case 4:
            items = {uniformItem(plateImage, {365, 485}, 0.6f), uniformItem("P5_Juice_Ready_1.png", {360, 580}),
                     uniformItem(numbered("P5_5_Milk_Shake_%d.png", P5_Which_Icecream_Select), {360, 580}),
                     designItem("P5_5_Milk_Shake_4.png", {360, 595}, 1.05f * designFactorX(), designFactorY()),
                     straw, uniformItem("P5_Juice_Ready_3.png", {360, 580})};
            break;
        default:
            items = {uniformItem(plateImage, {360, 515}, 0.95f),
                     uniformItem(numbered("P5_P5_Ready_Pizza_%d.png", P5_Which_Pizza_Veriaty_Select), {348, 516}, 0.9f),
                     straw};
            break;
    }
    Menu* display = Menu::createWithArray(items);
    display->setPosition(0, 0);
    addChild(display);
    menus_.emplace_back(display);
    // Every list above must begin with the plate, made by uniformItem: the cast and the hiding
    // below rely on it.
    plate_ = static_cast<MenuItemSprite*>(items.front());
    items.front()->setVisible(false);
    hidden_[Plates - 1] = true;
}

// Two separate switches hide an item: visibility follows the active sub-panel, scale follows the
// page. Because of that, going back to a sub-panel finds it on the page where it was left. Only
// items 1..4 start at full scale, and only the plates start visible.
void Phase5_Common_Decoration_Screen::buildSubPanel(Kind kind) {
    const char* format = kind == Plates ? "Dish_Sub_Plate_%d.png"
                         : kind == Napkins ? "Sub_Panel_Nepkin_%d.png"
                                           : "Sub_Panel_Strw-%d.png";
    const float* columns = kind == Straws ? StrawColumns : PlateColumns;
    const float y = kind == Straws ? 355 : 350;
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    for (int n = 1; n <= itemCount(kind); ++n) {
        MenuItemImage* item = uniformItem(numbered(format, n), {columns[(n - 1) % 4], y});
        item->setTag(n);
        item->setCallback([this, kind](Ref* s) {
            if (kind == Plates)
                Dish_Change(s);
            else if (kind == Napkins)
                Napkin_Click(s);
            else
                Strow_Click(s);
        });
        if (n > 4) item->setScale(0);
        if (kind != Plates) item->setVisible(false);
        menu->addChild(item);
        // Items are stored in tag order, item n at index n - 1, and item() depends on that.
        items_[kind - 1].emplace_back(item);
    }
    addChild(menu, 6);
    menus_.emplace_back(menu);
}

void Phase5_Common_Decoration_Screen::keyPadTouch() { setKeypadEnabled(true); }

void Phase5_Common_Decoration_Screen::Set_touch() {
    // Serve or Close may come before the 0.6 s are over; without this test the pending call would
    // switch touch on again in a screen that is going away.
    if (!served_) setTouchEnabled(true);
}

MenuItemSprite* Phase5_Common_Decoration_Screen::item(Kind kind, int n) const {
    // An out-of-range kind or number gives null, and so may a valid one whose node is gone, so
    // callers test the result.
    if (kind < Plates || kind > Straws || n < 1 || n > itemCount(kind)) return nullptr;
    return items_[kind - 1][n - 1].get();
}

MenuItemSprite* Phase5_Common_Decoration_Screen::mainButton(Kind kind) const {
    return kind >= Plates && kind <= Straws ? mainButtons_[kind - 1].get() : nullptr;
}

// --- touches: the point only

void Phase5_Common_Decoration_Screen::readTouch(const std::vector<Touch*>& touches) {
    // Only the first touch counts, and an empty list leaves the last point as it was. The point is
    // stored in the layer's own space.
    if (touches.empty() || !touches.front()) return;
    touchPoint = convertToNodeSpace(Director::getInstance()->convertToGL(touches.front()->getLocationInView()));
}

void Phase5_Common_Decoration_Screen::ccTouchesBegan(const std::vector<Touch*>& touches) { readTouch(touches); }
void Phase5_Common_Decoration_Screen::ccTouchesMoved(const std::vector<Touch*>& touches) { readTouch(touches); }
void Phase5_Common_Decoration_Screen::ccTouchesEnded(const std::vector<Touch*>& touches) {
    readTouch(touches);
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
}
void Phase5_Common_Decoration_Screen::ccTouchesCancelled(const std::vector<Touch*>& touches) {
    ccTouchesEnded(touches);
}

// --- sub-panels and pages

void Phase5_Common_Decoration_Screen::Panel_Main_Items_Click(Ref* sender) {
    auto* button = dynamic_cast<MenuItemSprite*>(sender);
    if (!button || served_) return;
    const int tag = button->getTag();
    if (tag < 11 || tag > 13) return;
    play("P5_tap button.mp3");
    log("Tag->getTag() => %d", tag);
    // All three are stopped first, so only the tapped button sways and a second tap does not stack
    // another endless action on it. RotateTo takes absolute angles, so a button stopped in
    // mid-sway joins the new sway without drifting.
    for (const auto& b : mainButtons_)
        if (b) b->stopAllActions();
    button->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(1.0f, 8), RotateTo::create(1.0f, -8), nullptr)));
    // Tag 12 gives active_ 2 (Napkins), whose items are in items_[1].
    active_ = tag - 10;
    for (int k = 0; k < 3; ++k)
        for (const auto& it : items_[k])
            if (it) it->setVisible(k == active_ - 1);
    showPaging();
}

// Dims the button that has no page left in the active sub-panel. Eleven plates give lastPage (11 -
// 1) / 4 = 2, so page 0 dims Previous, page 2 dims Next and page 1 leaves both at 255. It must run
// after each change of active_ or pages_, since the opacity decides whether a tap is taken.
void Phase5_Common_Decoration_Screen::showPaging() {
    const Kind kind = static_cast<Kind>(active_);
    const int p = pages_[active_ - 1];
    if (MenuItemSprite* b = previousButton()) b->setOpacity(p == 0 ? 180 : 255);
    if (MenuItemSprite* b = nextButton()) b->setOpacity(p >= lastPage(kind) ? 180 : 255);
}

void Phase5_Common_Decoration_Screen::Next_Previous_Click(Ref* sender) {
    auto* button = dynamic_cast<MenuItemSprite*>(sender);
    log("which_item_active => %d", active_);
    MenuItemSprite* b = board();
    // An action running on the board means a page turn is still under way; see the delay started
    // below.
    if (!button || served_ || !b || button->getOpacity() != 255 || b->getNumberOfRunningActions() > 0) return;
    const Kind kind = static_cast<Kind>(active_);
    int& p = pages_[active_ - 1];
    const bool forward = button->getTag() == NextTag;
    if (forward ? p >= lastPage(kind) : p <= 0) return;
    play("P5_tap button.mp3");
    // This delay moves nothing; it is the lock tested above. At 0.6 s it outlasts the 0.3 s growth
    // of the new page, so no item is still growing when the next turn sets all scales to 0. A
    // shorter lock would let an old item grow back over the new page.
    b->runAction(DelayTime::create(0.6f));
    for (const auto& it : items_[active_ - 1])
        if (it) it->setScale(0);
    p += forward ? 1 : -1;
    if (forward && kind == Napkins) log("napkin_np_counter => %d", p);
    // The last page may be short: plates on page 2 run from 9 to min(12, 11) = 11, napkins and
    // straws from 9 to 10.
    for (int n = 4 * p + 1; n <= std::min(4 * p + 4, itemCount(kind)); ++n)
        if (MenuItemSprite* it = item(kind, n)) it->runAction(ScaleTo::create(0.3f, designFactorX(), designFactorY()));
    showPaging();
}

// --- choosing

bool Phase5_Common_Decoration_Screen::busy(Kind kind) const {
    // Each kind is judged by its own node, so a flying napkin does not block a plate or straw tap.
    // A missing node counts as not busy.
    const Node* node = kind == Plates    ? static_cast<const Node*>(plateItem())
                       : kind == Napkins ? static_cast<const Node*>(napkinDecoration())
                                         : static_cast<const Node*>(strawDecoration());
    return node && node->getNumberOfRunningActions() > 0;
}

void Phase5_Common_Decoration_Screen::Dish_Change(Ref* sender) { choose(Plates, sender); }
void Phase5_Common_Decoration_Screen::Napkin_Click(Ref* sender) { choose(Napkins, sender); }
void Phase5_Common_Decoration_Screen::Strow_Click(Ref* sender) { choose(Straws, sender); }

// Common path of the three sub-panels: refuse while served or busy, bring in Serve on the first
// choice, record the number, then show or hide.
void Phase5_Common_Decoration_Screen::choose(Kind kind, Ref* sender) {
    auto* tapped = dynamic_cast<Node*>(sender);
    if (!tapped || served_ || busy(kind)) return;
    const int n = tapped->getTag();
    if (n < 1 || n > itemCount(kind)) return;
    const int f = food_;
    // A plate changes at once and has no movement for busy to see, so this empty delay gives it a
    // 0.2 s lock.
    if (kind == Plates)
        if (MenuItemSprite* plate = plateItem()) plate->runAction(DelayTime::create(0.2f));
    // serveState_ goes 0, 1, 2 and never back, so the first choice of any kind brings the button
    // in and hiding that choice again does not take it away.
    if (serveState_ == 0) {
        serveState_ = 1;
        Serve_Button_Show();
    }
    switch (kind) {
        case Plates:
            P5_Which_Dish_Select[f] = n;
            log("Strow [%d] => Tag->getTag() => %d", f, n);
            break;
        case Napkins:
            P5_Which_Napkin_Select[f] = n;
            log("Napkin [%d] => Tag->getTag() => %d", f, n);
            if (f == 4) log("P5_Which_Napkin_Select[4] => %d", P5_Which_Napkin_Select[4]);
            break;
        case Straws:
            P5_Which_Strow_Select[f] = n;
            log("Strow [%d] => Tag->getTag() => %d", f, n);
            break;
    }
    // current_ starts at 0, which no tag equals, so the first tap always shows. Tapping 3 three
    // times shows, hides and shows it; tapping 5 while 3 is on show goes straight to 5. A hiding
    // tap still leaves its number in the global: for plates Dish_Visible_or_Not tells the
    // difference, for the others Serve corrects it.
    if (n != current_[kind - 1] || hidden_[kind - 1])
        decorate(kind, n);
    else
        undecorate(kind);
}

void Phase5_Common_Decoration_Screen::decorate(Kind kind, int n) {
    current_[kind - 1] = n;
    hidden_[kind - 1] = false;
    const float s = designFactorUniform();
    if (kind == Plates) {
        MenuItemSprite* plate = plateItem();
        if (!plate) return;
        setImages(plate, numbered("P5_Decoration_plate_%d.png", n));
        plate->setVisible(true);
        Dish_Visible_or_Not[food_] = true;
        Event_Particle({371, 484});
        Appreciation_Vocal();
        return;
    }
    Node* decoration = nullptr;
    Point target;
    if (kind == Napkins) {
        Sprite* napkin = napkinDecoration();
        if (!napkin) return;
        napkin->setDisplayFrameWithFile(numbered("P5_Decoration_Nepkin_%d.png", n));
        decoration = napkin;
        target = napkinTarget_;
        // Timed to the 0.25 s flight below, so the burst comes as the napkin lands on its target.
        scheduleOnce("Napkin_Particle", [this](float) { Napkin_Particle(); }, 0.25f);
    } else {
        MenuItemSprite* straw = strawDecoration();
        if (!straw) return;
        straw->setNormalImage(Sprite::create(numbered("P5_Decoration_Strw_%d.png", n)));
        decoration = straw;
        target = strawTarget_;
        scheduleOnce("Strow_Particle", [this](float) { Strow_Particle(); }, 0.25f);
    }
    // Place comes first so that a decoration already on show flies in again from the start point.
    // In that case its scale is already s and only the move is seen; from scale 0 it grows on the
    // way.
    decoration->runAction(Sequence::create(
        Place::create(designPoint(startPoint_.x, startPoint_.y)),
        Spawn::create(MoveTo::create(0.25f, designPoint(target.x, target.y)), ScaleTo::create(0.25f, s), nullptr),
        nullptr));
}

void Phase5_Common_Decoration_Screen::undecorate(Kind kind) {
    hidden_[kind - 1] = true;
    if (kind == Plates) {
        if (MenuItemSprite* plate = plateItem()) plate->setVisible(false);
        Dish_Visible_or_Not[food_] = false;
        return;
    }
    Node* decoration = kind == Napkins ? static_cast<Node*>(napkinDecoration()) : strawDecoration();
    if (!decoration) return;
    // The decoration stays in view for 0.26 s and then vanishes in one step. hidden_ is already
    // set, but busy holds further taps of this kind until the sequence ends.
    decoration->runAction(Sequence::create(DelayTime::create(0.26f), ScaleTo::create(0, 0),
                                           Place::create(designPoint(startPoint_.x, startPoint_.y)), nullptr));
}

// --- bursts and praise

void Phase5_Common_Decoration_Screen::Event_Particle(Point designAt) {
    // If the effect can't be created, the burst is left out and the caller carries on. Depth 10000
    // puts it above every menu and the particle layer at 100.
    ParticleSystem* burst = ParticleSystem::create("P5_Event_Particle.plist");
    if (!burst) return;
    burst->setPosition(designPoint(designAt.x, designAt.y));
    burst->setScale(designFactorX(), designFactorY());
    addChild(burst, 10000);
}

void Phase5_Common_Decoration_Screen::Napkin_Particle() {
    play("particle 1.mp3");
    Event_Particle(napkinTarget_);
    Appreciation_Vocal();
}

void Phase5_Common_Decoration_Screen::Strow_Particle() {
    play("particle 1.mp3");
    Event_Particle(strawTarget_);
    Appreciation_Vocal();
}

void Phase5_Common_Decoration_Screen::Appreciation_Vocal() {
    // Two of the nine values give a spoken praise: 1 plays file 2 and 6 plays file 7. The other
    // seven play the plain sound.
    const unsigned a = random32() % 9;
    if (a == 1 || a == 6)
        play(numbered("Appreciation_PHASE5_%d.mp3", static_cast<int>(a + 1)).c_str());
    else
        play("particle 1.mp3");
}

// --- Serve and Close

void Phase5_Common_Decoration_Screen::Serve_Button_Show() {
    if (serveState_ != 1) return;
    // Turns the -1 set by init into 0, so a food served without any plate chosen carries 0. choose
    // calls this before it records the tap, so a plate tapped first overwrites the 0 with its own
    // number.
    if (P5_Which_Dish_Select[food_] < 1) P5_Which_Dish_Select[food_] = 0;
    serveState_ = 2;
    if (Menu* m = serveMenu()) m->setPosition(0, 0);
}

void Phase5_Common_Decoration_Screen::Serve_Button_Click(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button || served_) return;
    // Comes before everything else: it sets served_, so a second tap during the 0.3 s shrink is
    // refused.
    shutDown();
    const int f = food_;
    if (P5_Common) P5_Common->ResetParticle(false, designPoint(384, 450), 0);
    play("PopUp Window Exit.mp3");
    // A decoration hidden again, or not half grown yet, counts as none.
    const float half = designFactorUniform() / 2;
    // With a uniform factor of 1 the limit is 0.5: a first napkin tapped 0.1 s before Serve has
    // reached 0.1 / 0.25 = 0.4 and is dropped, while one tapped 0.2 s before is at 0.8 and stays.
    if (Sprite* napkin = napkinDecoration(); !napkin || napkin->getScale() < half) P5_Which_Napkin_Select[f] = -1;
    if (MenuItemSprite* straw = strawDecoration(); !straw || straw->getScale() < half) P5_Which_Strow_Select[f] = -1;
    P5_Item_Complete_Or_Not[f] = true;
    // The juice flavour is copied only here, so closing the screen without serving leaves
    // P5_Which_Juice_Select alone.
    if (f == 1) P5_Which_Juice_Select = P5_Which_Fruite_Flavour_Select;
    P5_Back_Touch_Manage = false;
    isPopupOpen = 0;
    runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 0)),
                               CallFunc::create([this] { Remove_Parent(); }), nullptr));
}

// Leaves at once, without the shrink and without setting the complete flag. Numbers already
// written by choose stay in the globals; the next screen for the same food resets them in init.
void Phase5_Common_Decoration_Screen::Close_Click(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button || served_ || button->getTag() != CloseTag || button->getOpacity() != 255) return;
    shutDown();
    isPopupOpen = 0;
    P5_Back_Touch_Manage = false;
    play("PopUp Window Exit.mp3");
    Remove_Parent();
}

// menus_ must hold every menu of the screen: one that is not added there would still take taps
// while the screen shrinks. served_ also stops the handlers and the pending Set_touch.
void Phase5_Common_Decoration_Screen::shutDown() {
    served_ = true;
    setTouchEnabled(false);
    for (const auto& m : menus_)
        if (m) m->setEnabled(false);
}

void Phase5_Common_Decoration_Screen::Remove_Parent() {
    // Removal happens once, however often this is called. remove() has to be the last statement,
    // since it may destroy the screen.
    if (removed_) return;
    removed_ = true;
    P5_Back_Touch_Manage = false;
    remove();
}

void Phase5_Common_Decoration_Screen::remove() {
    // The pop-up holding the screen shows nothing else any more: it goes too.
    Node* parent = getParent();
    auto* popup = dynamic_cast<KitchenPopup*>(parent);
    // The pop-up is taken away only if it has handed over to this screen and is itself in a
    // parent; otherwise just the screen leaves and its holder stays.
    if (popup && popup->handedOver() && popup->getParent())
        popup->removeFromParent();
    else
        removeFromParent();
}
