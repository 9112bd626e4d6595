/*
 * Lets the player dress a face from six categories of make-up, numbered from 1. The categories()
 * table drives nearly everything: it gives the images, page counts and effects, and points at the
 * global that holds the current choice, where 0 means none. A tap on a main button brings up that
 * category's panel through chooseCategory, and a tap on a thumbnail goes to Thumb_Panel_Touch,
 * which writes the global and either updates the overlay at once or sends a flying copy that ends
 * in Change. Timed locks and running actions keep taps from overlapping, and the done button hands
 * over the choices.
 */
#include "popups/Mack_Up.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <cstdio>
#include <vector>

#include "kit/DesignSprite.h"
#include "kit/ParticleSetup.h"
#include "shell/Globals.h"

using namespace engine;

namespace {

// The format must take exactly one int. A result longer than 95 characters would be cut short.
std::string numbered(const char* format, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Indexed by category, with an empty entry 0. The places are in the face layer's space.
constexpr Point OverlayAt[Mack_Up::Categories + 1] = {{},         {396, 403}, {396, 419}, {390, 596},
                                                      {400, 541}, {400, 573}, {399, 549}};
// Six main buttons share these three slots, a page of three at a time: buttons 1 and 4 both stand
// in the first.
constexpr Point MainSlot[3] = {{174, 84}, {385, 84}, {595, 84}};
constexpr Point PageSlot[3] = {{189, 225}, {379, 225}, {568, 225}};

// Thumbnails fill three slots a page, so item 5 has (5 - 1) % 3 = 1 and takes the middle one. The
// three exceptions replace the slot's place for single pictures and must come before the general
// rule.
Point thumbPlace(int c, int n) {
    if (c == 5 && n == 5) return {440, 235};
    if (c == 5 && n == 7) return {189, 240};
    if (c == 6 && n == 1) return {195, 225};
    return PageSlot[(n - 1) % 3];
}

}  // namespace

const std::array<Mack_Up::Category, Mack_Up::Categories + 1>& Mack_Up::categories() {
    // Row 0 is empty so that a category number indexes the table directly. Each row holds the
    // address of its global, so a pick made through the table is seen at once by other code that
    // reads that global. The page count must match the items at three a page: blush has 10 items
    // and so needs 4 pages.
    static const std::array<Category, Categories + 1> table = {{
        {},
        {"SelectedLips",
         9,
         3,
         "Mackup_Thumb_Lips%d.png",
         "Mackup_Char_Lips%d.png",
         &SelectedLips,
         1,
         1,
         {},
         1,
         true,
         true},
        {"SelectedBlush",
         10,
         4,
         "Mackup_Thumb_Blush%d.png",
         "Mackup_Char_Blush%d.png",
         &SelectedBlush,
         2,
         2,
         {{268, 429}, {509, 430}},
         1,
         false,
         true},
        {"SelectedGlitter",
         9,
         3,
         "Mackup_Thumb_Glitter%d.png",
         "Mackup_Char_Glitter%d.png",
         &SelectedGlitter,
         2,
         2,
         {{238, 671}, {529, 671}},
         1,
         true,
         true},
        {"SelectedEyelower",
         9,
         3,
         "Mackup_Thumb_Eyelower%d.png",
         "Mackup_Char_EyeLower%d.png",
         &SelectedEyelower,
         4,
         2,
         {{320, 630}, {476, 630}},
         0.7f,
         true,
         true},
        {"SelectedSticker",
         9,
         3,
         "Mackup_Thumb_Sticker%d.png",
         "Mackup_Char_Sticker%d.png",
         &SelectedSticker,
         4,
         1,
         {},
         1,
         true,
         false},
        {"SelectedEyeupper",
         9,
         3,
         "Mackup_Thumb_Eyeupper%d.png",
         "Mackup_Char_EyeUpper%d.png",
         &SelectedEyeupper,
         4,
         2,
         {{320, 630}, {476, 630}},
         0.7f,
         true,
         false},
    }};
    return table;
}

float Mack_Up::thumbScale(int c) const { return categories()[c].thumbScale; }

MenuItemImage* Mack_Up::thumbnailOf(int c, int n) const {
    // Both numbers start at 1. Categories differ in length, so callers also test the result for
    // null.
    if (c < 1 || c > Categories || n < 1 || n > MaxItems) return nullptr;
    return thumbnail[c][n].get();
}

Sprite* Mack_Up::overlayOf(int c) const { return c >= 1 && c <= Categories ? overlay[c].get() : nullptr; }

bool Mack_Up::buildContent() {
    const float fx = designFactorX(), fy = designFactorY(), u = designFactorUniform();
    const Size full{My_ScreenSize.width * fx, My_ScreenSize.height * fy};
    // The burst layers lie above the rest of the content at z 1000. Creation may fail, which is
    // why later uses test the pointers.
    for (auto* burst : {&leftBurst, &rightBurst})
        if (ParticleSetup* layer = ParticleSetup::create()) {
            contentLayer->addChild(layer, 1000);
            *burst = layer;
        }
    doneButton = Sprite::create("Common_done.png");
    doneButton->setPosition(designPoint(665, 885));
    doneButton->setScale(u);
    contentLayer->addChild(doneButton);

    faceLayer = Layer::create();
    faceLayer->setContentSize(full);
    // Children of this layer appear 70 design units higher than the same numbers would on
    // contentLayer, and they all share its slow bob of 2 units. Keep this in mind when comparing
    // positions across the two layers.
    faceLayer->setPositionY(faceLayer->getPositionY() + 70 * fy);
    faceLayer->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(2, {0, -2}), MoveBy::create(2, {0, 2}), nullptr)));
    contentLayer->addChild(faceLayer);
    auto face = [this](const std::string& file, Point at) {
        Sprite* s = designSprite(file, at);
        faceLayer->addChild(s);
        return s;
    };
    // Added from back to front: the eyeballs lie over the eye back and under the face.
    eyeBack = face("Mackup_eye_back.png", {404, 443});
    leftEyeball = face("Mackup_L-eyeball.png", {317, 510});
    rightEyeball = face("Mackup_L-eyeball.png", {473, 511});
    faceSprite = face("Mackup_face.png", {405, 446});
    // Overlays in drawing order: lips, blush, sticker, eye lower, eye upper, (hair), glitter.
    const int order[5] = {1, 2, 5, 4, 6};
    // Glitter is left out here because it has to be added after the hair to lie over it.
    for (int c : order) {
        const Category& cat = categories()[c];
        const int chosen = *cat.global;
        // Lips have a picture numbered 0 for the bare mouth, so their overlay always shows. The
        // other categories have none: with nothing chosen they load picture 1 and stay hidden.
        Sprite* s = face(
            c == 1 ? numbered(cat.overlayImage, chosen) : numbered(cat.overlayImage, chosen ? chosen : 1),
            OverlayAt[c]);
        if (c != 1 && chosen == 0) s->setVisible(false);
        overlay[c] = s;
    }
    hairSprite = face("mackUp_char_hair_0.png", {403, 444});
    {
        const int chosen = SelectedGlitter;
        Sprite* s = face(numbered(categories()[3].overlayImage, chosen ? chosen : 1), OverlayAt[3]);
        s->setVisible(chosen != 0);
        overlay[3] = s;
    }
    // The resting places are read once, before any touch; touchMoved measures from them and
    // touchEnded returns to them.
    leftEyeHome = leftEyeball->getPosition();
    rightEyeHome = rightEyeball->getPosition();

    const char* flyFirst[Categories + 1] = {nullptr,
                                            "Mackup_Char_Lips0.png",
                                            "Mackup_Char_Blush1.png",
                                            "Mackup_Char_Glitter1.png",
                                            "Mackup_Char_EyeLower1.png",
                                            "Mackup_Char_Sticker1.png",
                                            "Mackup_Char_EyeUpper1.png"};
    // One flying copy per category waits hidden and far off the screen. Its first picture does not
    // matter, since Thumb_Panel_Touch loads the picked one before the flight.
    for (int c = 1; c <= Categories; ++c) {
        Sprite* s = Sprite::create(flyFirst[c]);
        s->setScale(u);
        s->setPosition(10000, 10000);
        s->setVisible(false);
        contentLayer->addChild(s, 100);
        flyingItem[c] = s;
    }

    panelFront = designSprite("Makeup_Panel_front.png", {384, 98});
    contentLayer->addChild(panelFront, 5);
    for (int n = 1; n <= Categories; ++n) {
        categoryChosen[n] = false;
        Sprite* b = Sprite::create("Makeup_Main_ButtonBack.png");
        b->setPosition(designPoint(MainSlot[(n - 1) % 3].x, MainSlot[(n - 1) % 3].y));
        // The buttons start at scale 0; FirstTime_Init pops up the first three, and buttons 4 to 6
        // wait for NextAction.
        b->setScale(0);
        b->setTag(n);
        Sprite* icon = Sprite::create(numbered("Mackup_MainObject_%d.png", n));
        icon->setPosition(50, 60);
        b->addChild(icon, 5, n);
        contentLayer->addChild(b, 5);
        mainButton[n] = b;
    }
    // The opacity of a page button is also its state: pagePress accepts 255 only, so 50 marks the
    // end of the pages. The buttons are built hidden, and the Show in FirstTime_Init reveals them.
    auto pageButton = [this, u](const char* file, Point at, int opacity, void (Mack_Up::*handler)(Ref*)) {
        MenuItemImage* item =
            MenuItemImage::create(file, file, [this, handler](Ref* sender) { (this->*handler)(sender); });
        item->setScale(u);
        item->setOpacity(opacity);
        item->setVisible(false);
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(designPoint(at.x, at.y));
        contentLayer->addChild(menu, 50);
        return item;
    };
    mainPrevButton = pageButton("Mackup_Previous.png", {50, 86}, 50, &Mack_Up::PrevAction);
    mainNextButton = pageButton("Mackup_Next.png", {721, 86}, 255, &Mack_Up::NextAction);

    for (int n = 1; n <= Categories; ++n) {
        Layer* panel = Layer::create();
        panel->setContentSize(full);
        // Panels wait a full screen height below their place and slide up when chosen. The first
        // one is put in place further down.
        panel->setPosition(0, -My_ScreenSize.height * fy);
        panel->addChild(designSprite("Makeup_Panel_back.png", {381, 215}));
        contentLayer->addChild(panel, 2);
        subPanel[n] = panel;
    }
    // This copy is never seen: it gives touchMoved a fixed area to test, while the real panels
    // slide in and out.
    panelHitArea = designSprite("Makeup_Panel_back.png", {381, 215});
    panelHitArea->setVisible(false);
    contentLayer->addChild(panelHitArea);
    subPanel[1]->setPosition(0, 0);
    subPrevButton = pageButton("Mackup_Previous.png", {71, 220}, 50, &Mack_Up::PrevSubAction);
    subNextButton = pageButton("Mackup_Next.png", {691, 220}, 255, &Mack_Up::NextSubAction);

    for (int c = 1; c <= Categories; ++c) {
        const Category& cat = categories()[c];
        std::vector<MenuItem*> items;
        for (int n = 1; n <= cat.items; ++n) {
            const std::string image = numbered(cat.thumbImage, n);
            MenuItemImage* item =
                MenuItemImage::create(image, image, [this, c](Ref* sender) { Thumb_Panel_Touch(c, sender); });
            // The tag carries the category and the item: 503 is item 3 of category 5.
            // Thumb_Panel_Touch subtracts 100 * c to get the item back, so a category must stay
            // below 100 items.
            item->setTag(100 * c + n);
            const Point at = thumbPlace(c, n);
            item->setPosition(designPoint(at.x, at.y));
            // Lips and stickers wait at 0; eye lower at its 0.7, the others at the full factor.
            item->setScale(c == 1 || c == 5 ? 0 : (c == 4 ? cat.thumbScale : 1.0f) * u);
            thumbnail[c][n] = item;
            items.push_back(item);
        }
        Menu* menu = Menu::createWithArray(items);
        menu->setPosition(0, 0);
        subPanel[c]->addChild(menu, c == 1 ? 5 : 0);
    }
    scheduleOnce(
        "FirstTime_Init", [this](float) { FirstTime_Init(); }, 0.5f);
    return true;
}

void Mack_Up::Selected_Tool_Effect(int n) {
    // The other buttons are stopped so that only the chosen category keeps hopping.
    for (int m = 1; m <= Categories; ++m)
        if (m != n && mainButton[m]) mainButton[m]->stopAllActions();
    // A jump with no displacement lands where it began, so repeating it for ever does not move the
    // button away.
    if (mainButton[n]) mainButton[n]->runAction(RepeatForever::create(JumpBy::create(1, {0, 0}, 5, 2)));
}

void Mack_Up::FirstTime_Init() {
    const float u = designFactorUniform();
    if (mainButton[1]) mainButton[1]->runAction(RepeatForever::create(JumpBy::create(1, {0, 0}, 5, 2)));
    if (Layer* panel = subPanel[selectedCategory].get())
        panel->runAction(EaseExponentialOut::create(MoveTo::create(0.3f, {0, 0})));
    subNextButton->setOpacity(255);
    subPrevButton->setOpacity(50);
    mainPrevButton->setOpacity(50);
    mainNextButton->setOpacity(255);
    // The four arrows stay out of sight for 0.3 s while the panel slides in.
    for (MenuItemImage* b :
         {subNextButton.get(), subPrevButton.get(), mainPrevButton.get(), mainNextButton.get()})
        b->runAction(Sequence::create(Hide::create(), DelayTime::create(0.3f), Show::create(), nullptr));
    if (mainPage == 1)
        for (int n = 1; n <= 3; ++n)
            mainButton[n]->runAction(Sequence::create(
                DelayTime::create(0.2f), EaseElastic::create(ScaleTo::create(0.2f, u)), nullptr));
    SubPanel_Action();
}

// Shows the current sub-page: all thumbnails of the category shrink, then those of the page grow.
// The caller must set selectedCategory and subPage first.
void Mack_Up::SubPanel_Action() {
    const Category& cat = categories()[selectedCategory];
    const float fx = designFactorX(), fy = designFactorY();
    for (int n = 1; n <= cat.items; ++n)
        if (MenuItemImage* t = thumbnailOf(selectedCategory, n))
            t->runAction(EaseElastic::create(ScaleTo::create(0.2f, 0)));
    // Page 2 covers items 4 to 6. Page 4 of blush would cover 10 to 12, and the second bound stops
    // it at 10. The 0.2 s delay lets the shrinking above finish, as both actions run on the same
    // thumbnail.
    for (int n = 3 * subPage - 2; n <= 3 * subPage && n <= cat.items; ++n)
        if (MenuItemImage* t = thumbnailOf(selectedCategory, n))
            t->runAction(Sequence::create(
                DelayTime::create(0.2f),
                EaseElastic::create(ScaleTo::create(0.2f, cat.thumbScale * fx, cat.thumbScale * fy)),
                nullptr));
}

void Mack_Up::touchBegan(Point p) {
    Sprite* done = doneButton.get();
    if (hits(done, p) && !leaving() && press(done)) {
        // The choices are handed over now: nothing changes them after this.
        setTouchEnabled(false);
        panelTapAllowed = false;
        callParent();
        completePopup();
    }
    // Also catches the tap on the done button just handled, so it cannot choose a category as
    // well.
    if (leaving()) return;
    for (int n = 1; n <= Categories; ++n)
        if (n != selectedCategory && hits(mainButton[n], p)) {
            chooseCategory(n);
            return;
        }
}

void Mack_Up::chooseCategory(int n) {
    const float u = designFactorUniform();
    // A new category opens on its first page, so the way back is dimmed and the way on is live,
    // whatever the last category left behind.
    subPrevButton->setOpacity(50);
    subNextButton->setOpacity(255);
    for (MenuItemImage* b : {subPrevButton.get(), subNextButton.get()})
        b->runAction(Sequence::create(Hide::create(), DelayTime::create(0.3f), Show::create(), nullptr));
    selectedCategory = n;
    log("SelectedItem===%d", n);
    TapSound();
    // The hop starts from the callback, after the 0.4 s press, so that the two do not run
    // together.
    mainButton[n]->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f * u), ScaleTo::create(0.2f, u),
                                              CallFunc::create([this, n] { Selected_Tool_Effect(n); }),
                                              nullptr));
    subPage = 1;
    SubPanel_Action();
    const float down = -My_ScreenSize.height * designFactorY();
    // previousCategory must still name the old panel here; it is updated only after both slides
    // have started.
    if (Layer* old = subPanel[previousCategory].get())
        old->runAction(EaseExponentialOut::create(MoveTo::create(0.3f, {0, down})));
    subPanel[n]->runAction(EaseExponentialOut::create(MoveTo::create(0.3f, {0, 0})));
    previousCategory = n;
}

void Mack_Up::touchMoved(Point p) {
    // The eyes do not follow a finger that is busy on the panels.
    if (hits(panelFront, p) || hits(panelHitArea, p)) return;
    if (leftEyeball) {
        // The eyeball moves a hundredth of the finger's distance: a finger 200 units to the right
        // shifts it by 2, which keeps it inside the eye.
        const Point d = (p - leftEyeHome) * 0.01f;
        leftEyeball->setPosition(leftEyeHome + d);
    }
    if (rightEyeball) {
        const Point d = (p - rightEyeHome) * 0.01f;
        rightEyeball->setPosition(rightEyeHome + d);
    }
}

void Mack_Up::touchEnded(Point) {
    if (leftEyeball) leftEyeball->setPosition(leftEyeHome);
    if (rightEyeball) rightEyeball->setPosition(rightEyeHome);
}

// The common gate of the four arrows. It returns true when the caller may turn the page, having
// played the press, revived the opposite arrow and locked the panel with a 0.5 s timer. Callers
// must change nothing on false.
bool Mack_Up::pagePress(MenuItemImage* pressed, MenuItemImage* opposite) {
    if (!pressed || !panelTapAllowed || pressed->getOpacity() != 255 || leaving()) return false;
    const float u = designFactorUniform();
    TapSound();
    pressed->stopAllActions();
    pressed->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * u), ScaleTo::create(0.1f, u), nullptr));
    // After a step one way there is always a page to go back to.
    if (opposite) opposite->setOpacity(255);
    panelTapAllowed = false;
    scheduleOnce(
        "Manage_MainpanelTap", [this](float) { Manage_MainpanelTap(); }, 0.5f);
    return true;
}

void Mack_Up::NextAction(Ref*) {
    if (!pagePress(mainNextButton, mainPrevButton)) return;
    const float u = designFactorUniform();
    // There are only two main pages, so one step reaches the end. The dimmed arrow is what keeps
    // mainPage from reaching 3.
    mainNextButton->setOpacity(50);
    ++mainPage;
    log("Next");
    if (mainPage == 2)
        for (int n = 1; n <= 3; ++n) {
            // The two sets share the same slots, so the new buttons wait 0.2 s for the old ones to
            // shrink away.
            mainButton[n]->runAction(EaseElastic::create(ScaleTo::create(0.2f, 0)));
            mainButton[n + 3]->runAction(Sequence::create(
                DelayTime::create(0.2f), EaseElastic::create(ScaleTo::create(0.2f, u)), nullptr));
        }
}

void Mack_Up::PrevAction(Ref*) {
    if (!pagePress(mainPrevButton, mainNextButton)) return;
    const float u = designFactorUniform();
    mainPrevButton->setOpacity(50);
    --mainPage;
    log("Prev");
    if (mainPage == 1)
        for (int n = 1; n <= 3; ++n) {
            mainButton[n + 3]->runAction(EaseElastic::create(ScaleTo::create(0.2f, 0)));
            mainButton[n]->runAction(Sequence::create(
                DelayTime::create(0.2f), EaseElastic::create(ScaleTo::create(0.2f, u)), nullptr));
        }
}

void Mack_Up::NextSubAction(Ref*) {
    if (!pagePress(subNextButton, subPrevButton)) return;
    ++subPage;
    // The arrow dims only on the last page: lips after two steps, blush after three.
    if (subPage == categories()[selectedCategory].pages) subNextButton->setOpacity(50);
    SubPanel_Action();
}

void Mack_Up::PrevSubAction(Ref*) {
    if (!pagePress(subPrevButton, subNextButton)) return;
    --subPage;
    if (subPage == 1) subPrevButton->setOpacity(50);
    SubPanel_Action();
}

void Mack_Up::squashThumb(int c, int k) {
    MenuItemImage* t = thumbnailOf(c, k);
    if (!t) return;
    const float fx = designFactorX(), fy = designFactorY(), s = thumbScale(c);
    // Ends at the category's own resting scale, the same that SubPanel_Action uses. The eye
    // categories rest at 0.7, so with equal factors the step to 0.9 is a swell rather than a
    // squeeze.
    t->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * designFactorUniform()),
                                  ScaleTo::create(0.2f, s * fx, s * fy), nullptr));
}

// Marks item k as chosen by rocking it 8 degrees to either side. The others are stopped and set
// upright first, so the rocking passes from the old choice to the new one.
void Mack_Up::wobble(int c, int k) {
    for (int n = 1; n <= categories()[c].items; ++n) {
        MenuItemImage* t = thumbnailOf(c, n);
        if (!t || n == k) continue;
        t->stopAllActions();
        t->setRotation(0);
    }
    // The chosen thumbnail is not stopped, so a press from squashThumb that is still running can
    // finish.
    if (MenuItemImage* t = thumbnailOf(c, k))
        t->runAction(RepeatForever::create(
            Sequence::create(RotateTo::create(0.8f, -8), RotateTo::create(0.8f, 8), nullptr)));
}

void Mack_Up::burstsFor(int c) {
    const Category& cat = categories()[c];
    // A single burst follows the overlay, so the overlay must already be in its final place.
    // Categories with two bursts use the fixed pair of points from their row.
    if (cat.bursts == 1) {
        if (leftBurst && overlay[c]) leftBurst->ResetParticle1(false, overlay[c]->getPosition(), 0);
        return;
    }
    if (leftBurst) leftBurst->ResetParticle1(false, designPoint(cat.burst[0].x, cat.burst[0].y), 0);
    if (rightBurst) rightBurst->ResetParticle1(false, designPoint(cat.burst[1].x, cat.burst[1].y), 0);
}

void Mack_Up::Thumb_Panel_Touch(int c, Ref* sender) {
    auto* item = dynamic_cast<MenuItemImage*>(sender);
    Layer* panel = subPanel[c].get();
    // A tap counts only for the open category, outside the lock and with the panel at rest: while
    // it slides it has a running action.
    if (!item || leaving() || c != selectedCategory || !panelTapAllowed || !panel ||
        panel->getNumberOfRunningActions() != 0)
        return;
    const Category& cat = categories()[c];
    const int k = item->getTag() - 100 * c;
    Sprite* over = overlay[c].get();
    // Tapping the current choice takes it off again. Only the overlay and the global are reset;
    // categoryChosen stays set, so the category still counts as tried in PhaseComplate.
    if (k == *cat.global) {
        // Un-pick.
        if (c == 5) {
            item->stopAllActions();
            item->setRotation(0);
        }
        squashThumb(c, k);
        TapSound();
        *cat.global = 0;
        if (over) {
            // Lips go back to the bare mouth, as hiding the overlay would leave the face without
            // one.
            if (c == 1)
                over->initWithFile("Mackup_Char_Lips0.png");
            else
                over->setVisible(false);
        }
        for (int n = 1; n <= cat.items; ++n)
            if (MenuItemImage* t = thumbnailOf(c, n)) {
                t->stopAllActions();
                t->setRotation(0);
            }
        if (c == 5)
            scheduleOnce(
                "PhaseComplate", [this](float) { PhaseComplate(); }, 1.5f);
        return;
    }
    categoryChosen[c] = true;
    TapSound();
    SparkelSound(cat.sparkle);
    // The lock's timer runs for 0.8 s, well beyond the 0.2 s flight, so that Change has normally
    // run before the next pick.
    panelTapAllowed = false;
    scheduleOnce(
        "Manage_MainpanelTap", [this](float) { Manage_MainpanelTap(); }, 0.8f);
    *cat.global = k;
    log("%s==%d", cat.name, k);
    if (cat.flies) {
        if (Sprite* fly = flyingItem[c].get()) {
            fly->stopAllActions();
            // The copy starts over the tapped thumbnail at scale 0 and grows as it travels.
            fly->setPosition(item->getPosition());
            fly->setScale(0);
            fly->setVisible(true);
            fly->initWithFile(numbered(cat.overlayImage, k));
            // The face layer's place, used as it stands on the content layer.
            fly->runAction(Sequence::create(
                Spawn::create(ScaleTo::create(0.2f, designFactorX(), designFactorY()),
                              MoveTo::create(0.2f, over ? over->getPosition() : Point()), nullptr),
                CallFunc::create([this, c] { Change(c); }), nullptr));
        }
        // Overlay, bursts and rocking are left to Change, so that they come when the copy lands.
        squashThumb(c, k);
    } else {
        // Without a flight the new picture shows at once.
        if (over) {
            over->initWithFile(numbered(cat.overlayImage, k));
            over->setVisible(true);
        }
        squashThumb(c, k);
        burstsFor(c);
    }
    // Praise is tried for about half of the picks: an odd remainder, 15 of the 30 possible.
    // Appriciation may still drop it.
    if (random32() % 30 % 2 == 1) Appriciation();
    if (cat.checksOnPick)
        scheduleOnce(
            "PhaseComplate", [this](float) { PhaseComplate(); }, 1.5f);
    if (!cat.flies) wobble(c, k);
}

// Runs when the flying copy lands. The item is read again from the global instead of being passed
// along, so the overlay shows the choice as it stands now.
void Mack_Up::Change(int c) {
    const Category& cat = categories()[c];
    const int k = *cat.global;
    if (Sprite* fly = flyingItem[c].get()) {
        MenuItemImage* t = thumbnailOf(c, k);
        // The hidden copy goes back over its thumbnail, or off the screen when there is none, as
        // for a choice of 0.
        fly->setPosition(t ? t->getPosition() : Point(10000, 10000));
        fly->setScale(0);
        fly->setVisible(false);
    }
    if (k == 0) return;
    Sprite* over = overlay[c].get();
    // Odd stickers go to one cheek and even ones to the other: 3 lands at x 497, 4 at x 300. This
    // must come before burstsFor, which reads the overlay's position for the single burst.
    if (c == 5 && over) over->setPosition(designPoint(k % 2 ? 497 : 300, 430));
    burstsFor(c);
    if (over) {
        over->initWithFile(numbered(cat.overlayImage, k));
        over->setVisible(true);
    }
    wobble(c, k);
}

void Mack_Up::PhaseComplate() {
    // All six categories must have been tried, whether or not their choice is still worn.
    for (int c = 1; c <= Categories; ++c)
        if (!categoryChosen[c]) return;
    // The front panel's opacity is the mark that the finale has played: it drops to 254 below, so
    // later checks stop here. The pop-up stays open until the done button is pressed.
    if (!panelFront || panelFront->getOpacity() != 255) return;
    Audio::instance().playEffect("I AM LOOKING AWESOME AND GORGEOUS .mp3");
    if (leftBurst) leftBurst->ResetParticle(true, designPoint(384, 512), 0.1f);
    panelFront->setOpacity(254);
}

void Mack_Up::TapSound() { Audio::instance().playEffect("tap button.mp3"); }

void Mack_Up::SparkelSound(int n) {
    // A number outside 1 to 5 plays nothing, as no file name is formed for it.
    if (n < 1 || n > 5) return;
    Audio::instance().playEffect("Sparkle " + std::to_string(n) + ".mp3");
}

void Mack_Up::Appriciation() {
    // Praise asked for while a line is still marked as playing is dropped, not queued, so voices
    // do not overlap.
    if (vocalBusy) return;
    vocalBusy = true;
    scheduleOnce(
        "Manage_Vocals", [this](float) { Manage_Vocals(); }, 2.5f);
    static const char* const lines[5] = {"AMAZING .mp3", "WOW SHE LOOKS LOVELY .mp3", "GOOD CHOICE .mp3",
                                         "HMM SHE LOOKS AMAZING .mp3", "THAT'S AMAZIN G.mp3"};
    Audio::instance().playEffect(lines[random32() % 5]);
}
