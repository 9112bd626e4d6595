/*
 * Builds and runs the controls around a painting board: a tool bar, three paged trays (pencils,
 * pots, sticker buttons), stickers that can be dragged and pinched, and a clear-all dialog.
 * buildShell must succeed before the other methods run, because they use the sprites it makes
 * without null checks. Touch handlers ask hit() what lies under a finger, then call the page,
 * sticker or dialog steps, which share the current tab and page, the range of sticker tags and the
 * held sticker. Things are put away by parking them far off or scaling them to 0, and both also
 * keep them from being hit.
 */
#include "painting/PaintToolShell.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/scene/label.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/MultiLanguage.h"
#include "kit/ParticleSetup.h"
#include "kit/SoundAction.h"
#include "kit/WrapText.h"
#include "shell/Globals.h"

using engine::Node;
using engine::Point;
using engine::RefPtr;
using engine::Sprite;

namespace {

// Far outside any canvas. Trays, the dimmer and closed stickers wait here, still attached to their
// parents, so bringing one back only takes a new position.
const Point kParked(10000, 10000);
constexpr float kToolX[5] = {178, 281, 382, 485, 587};
constexpr float kPotX[5] = {179, 286, 390, 499, 599};
constexpr float kStickerX[5] = {178, 281, 382, 485, 587};
// Pencils 1..20 across their four pages (pencil 16 ends page 4).
constexpr float kPencilX[21] = {0,   187, 282, 384, 480, 573, 191, 286, 384, 480, 573,
                                191, 286, 384, 480, 573, 573, 191, 286, 384, 480};

// A name that does not fit in 96 bytes is cut short by snprintf, never written past the buffer.
std::string numbered(const char* format, int n) {
    char name[96];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// A child's position is in its parent's unscaled space, so the parent's content size is used here,
// not its scaled bounding box.
void centreOn(Node* child, const Node* parent) {
    child->setPosition(parent->getContentSize().width / 2, parent->getContentSize().height / 2);
}

engine::Label* dialogLabel(const std::string& key) {
    engine::Label* label = engine::Label::create(VeyMultiLanguageString(key), "Verdana", 50);
    if (label) label->setColor({139, 73, 8});
    return label;
}

}  // namespace

// Returns false if a tray cannot be made. The arrows, the close-mode button and the dialog do not
// exist then, so a caller must not go on to use the shell.
bool PaintToolShell::buildShell(const ShellLayout& layout, Node* holder, Point closeModeAt) {
    // Stored before anything else because buildTrays and the later sticker steps read layout_, not
    // the argument.
    layout_ = layout;
    const float u = designFactorUniform();
    // Both pinch limits carry the uniform design factor, like the sprites' own scales: with a
    // factor of 2 a sticker shrinks no further than 1.0.
    maxStickerScale = layout.maxStickerScale * u;
    minStickerScale = 0.5f * u;
    const int z = layout.shellZ;

    toolBar = part("Paint_Panel.png");
    toolBar->setPosition(designPoint(381, layout.toolY));
    toolBar->setScale(u);
    holder->addChild(toolBar.get(), z);
    for (int i = 0; i < 5; ++i) {
        toolButtonPositions[i] = Point(kToolX[i], layout.toolY);
        toolButtons[i] = part("Painy_Tools_Button.png");
        toolButtons[i]->setPosition(designPoint(kToolX[i], layout.toolY));
        toolButtons[i]->setScale(u);
        holder->addChild(toolButtons[i].get(), z);
        toolIcons[i] = part(layout.toolIcons[i]);
        centreOn(toolIcons[i].get(), toolButtons[i].get());
        toolButtons[i]->addChild(toolIcons[i].get());
    }

    if (!buildTrays(holder)) return false;

    nextButton = part("Paint_Next.png");
    nextButton->setPosition(designPoint(674, layout.arrowY));
    nextButton->setScale(u);
    holder->addChild(nextButton.get(), z);
    previousButton = part("Paint_Previous.png");
    previousButton->setPosition(designPoint(92, layout.arrowY));
    previousButton->setScale(u);
    // Opacity 150 marks an arrow that leads nowhere. The shell opens on page 1, so the back arrow
    // starts dimmed.
    previousButton->setOpacity(150);
    holder->addChild(previousButton.get(), z);

    closeModeButton = part("Paint_delete.png");
    closeModeButton->setPosition(designPoint(closeModeAt.x, closeModeAt.y));
    closeModeButton->setScale(u);
    // Stays hidden until addSticker places a sticker, and hides again when closeStickerAt takes
    // the last one away.
    closeModeButton->setVisible(false);
    holder->addChild(closeModeButton.get(), z);

    buildDialog();
    pulseTabIcon();
    return true;
}

// Fills all three trays at once; switching tabs later only moves the layers. Items are numbered
// from 1, and those past the first five start at scale 0 until their page is shown.
bool PaintToolShell::buildTrays(Node* holder) {
    const float u = designFactorUniform();
    pencilTray = RefPtr<engine::Layer>(engine::Layer::create());
    potTray = RefPtr<engine::Layer>(engine::Layer::create());
    stickerTray = RefPtr<engine::Layer>(engine::Layer::create());
    if (!pencilTray || !potTray || !stickerTray) {
        engine::log("painting: the trays could not be made");
        return false;
    }
    engine::Layer* trays[3] = {pencilTray.get(), potTray.get(), stickerTray.get()};
    for (int t = 0; t < 3; ++t) {
        trays[t]->setContentSize(engine::Size(768 * designFactorX(), 1024 * designFactorY()));
        // The pencil tray is the one on view at the start. The other two are parked with their
        // contents, so their items cannot be touched although they count as visible.
        trays[t]->setPosition(t == 0 ? Point(0, 0) : kParked);
        holder->addChild(trays[t], layout_.shellZ);
        trayPanel[t] = part("Paint_Panel.png");
        trayPanel[t]->setPosition(designPoint(381, layout_.trayY));
        trayPanel[t]->setScale(u);
        trays[t]->addChild(trayPanel[t].get());
    }

    for (int i = 1; i <= PencilCount; ++i) {
        // The layout gives three heights: one for pencil 1, one for pencil 2 and one shared by all
        // the rest.
        const float y = layout_.pencilY[i == 1 ? 0 : i == 2 ? 1 : 2];
        pencilPositions[i] = Point(kPencilX[i], y);
        if (i <= 2) {
            pencils[i] = part(numbered("Paint_pancil_Small_%d.png", i));
        } else {
            // Pencils from 3 up share one grey image that takes its colour from the palette. The
            // tip is a separate child sprite that gets no tint here.
            pencils[i] = part("p11_Paint_Pancil_Small_Grayscale.png");
            pencils[i]->setColor(paletteColor(i));
            pencilTips[i] = part("p11_Small_Pencil_Up.png");
            centreOn(pencilTips[i].get(), pencils[i].get());
            pencils[i]->addChild(pencilTips[i].get());
        }
        pencils[i]->setPosition(designPoint(pencilPositions[i].x, y));
        pencils[i]->setScale(i <= 5 ? u : 0);
        pencilTray->addChild(pencils[i].get());
    }
    // The eraser waits for the first stroke.
    pencils[2]->setOpacity(180);

    for (int i = 1; i <= PotCount; ++i) {
        // The five columns repeat on each page: pot 7 gives (7 - 1) % 5 = 1 and so stands at x
        // 286, like pot 2.
        potPositions[i] = Point(kPotX[(i - 1) % 5], layout_.potY);
        pots[i] = part(i == 1 && layout_.potOneIsEraser ? "Paint_pancil_Small_2.png" : "Paint_bord_BG.png");
        pots[i]->setColor(paletteColor(i));
        pots[i]->setPosition(designPoint(potPositions[i].x, potPositions[i].y));
        pots[i]->setScale(i <= 5 ? u : 0);
        potTray->addChild(pots[i].get());
    }

    for (int i = 1; i <= StickerButtonCount; ++i) {
        stickerButtonPositions[i] = Point(kStickerX[(i - 1) % 5], layout_.stickerButtonY);
        stickerButtons[i] = part("Painy_Tools_Button.png");
        RefPtr<Sprite> icon = part(numbered("Paint_Sticker_%d.png", i));
        centreOn(icon.get(), stickerButtons[i].get());
        stickerButtons[i]->addChild(icon.get());
        stickerButtons[i]->setPosition(designPoint(stickerButtonPositions[i].x, stickerButtonPositions[i].y));
        stickerButtons[i]->setScale(i <= 5 ? u : 0);
        stickerTray->addChild(stickerButtons[i].get());
    }
    return true;
}

// The dialog hangs on this node, not on the holder, at z values far above the stickers' 5 and 10.
// It is built hidden, with the dimmer parked and the box at scale 0, until showClearDialog.
void PaintToolShell::buildDialog() {
    dimmer = part("PopUp_Bg.png");
    dimmer->setScale(1.2f);
    dimmer->setPosition(kParked);
    addChild(dimmer.get(), 4999);

    clearDialog = part("Paint_Del_Pop_Up.png");
    clearDialog->setPosition(designPoint(385, 590));
    clearDialog->setScale(0);
    addChild(clearDialog.get(), 5000);
    const engine::Size d = clearDialog->getContentSize();
    if (engine::Label* question = dialogLabel("Are you sure you want to clear all?")) {
        question->setPosition(d.width / 2, d.height / 2 + 70);
        wrapText(question, engine::Size(430, 0));
        clearDialog->addChild(question);
    }
    yesButton = part("Paint_Del_Button.png");
    noButton = part("Paint_Del_Button.png");
    // These are positions inside the dialog image, so they take no design factor; the dialog's own
    // scale carries the buttons along.
    yesButton->setPosition(158, 120);
    noButton->setPosition(370, 120);
    clearDialog->addChild(yesButton.get(), 5);
    clearDialog->addChild(noButton.get(), 5);
    for (auto [button, key] : {std::pair{yesButton.get(), "Yes"}, std::pair{noButton.get(), "No"}}) {
        if (engine::Label* label = dialogLabel(key)) {
            const engine::Size b = button->getContentSize();
            label->setPosition(b.width / 2, b.height / 2 + 10);
            button->addChild(label);
        }
    }
}

// --- trays

engine::Layer* PaintToolShell::tray(int tab) const {
    switch (tab) {
        case PencilTab:
            return pencilTray.get();
        case PotTab:
            return potTray.get();
        case StickerTab:
            return stickerTray.get();
        default:
            return nullptr;
    }
}

// An unknown tab counts 0 items, which makes item() and itemPosition() turn down every index.
// Their last branch is therefore reached only for the sticker tab.
int PaintToolShell::itemCount(int tab) const {
    return tab == StickerTab  ? StickerButtonCount
           : tab == PotTab    ? PotCount
           : tab == PencilTab ? PencilCount
                              : 0;
}

// Rounds up to whole pages of five: 20 items give 24 / 5 = 4 pages, and 21 would give 5.
int PaintToolShell::lastPage() const { return (itemCount(currentTab) + 4) / 5; }

RefPtr<Sprite> PaintToolShell::item(int tab, int i) const {
    if (i < 1 || i > itemCount(tab)) return {};
    switch (tab) {
        case PencilTab:
            return pencils[i];
        case PotTab:
            return pots[i];
        default:
            return stickerButtons[i];
    }
}

Point PaintToolShell::itemPosition(int tab, int i) const {
    if (i < 1 || i > itemCount(tab)) return {};
    const Point p = tab == PencilTab ? pencilPositions[i]
                    : tab == PotTab  ? potPositions[i]
                                     : stickerButtonPositions[i];
    return designPoint(p.x, p.y);
}

void PaintToolShell::popIn(Node* node) {
    node->runAction(
        engine::EaseElasticInOut::create(engine::ScaleTo::create(0.2f, designFactorUniform()), 1.0f));
}

// Stops and resets the icons of all the tabs before starting the one for currentTab, so the icon
// of the tab just left does not keep beating or stay stuck at a size between 0.9 and 1.
void PaintToolShell::pulseTabIcon() {
    for (int tab = PencilTab; tab <= StickerTab; ++tab) {
        Sprite* icon = toolIcons[tab - 1].get();
        if (!icon) continue;
        icon->stopAllActions();
        icon->setScale(1);
        if (tab == currentTab)
            icon->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.2f, 0.9f), engine::ScaleTo::create(0.2f, 1.0f))));
    }
}

// Shows the tray of currentTab, which the caller must have set beforehand, and goes back to its
// first page.
void PaintToolShell::LayerMethod() {
    pulseTabIcon();
    currentPage = 1;
    nextButton->setOpacity(255);
    previousButton->setOpacity(150);
    for (int tab = PencilTab; tab <= StickerTab; ++tab)
        tray(tab)->setPosition(tab == currentTab ? Point(0, 0) : kParked);
    for (int i = 1; i <= itemCount(currentTab); ++i) {
        RefPtr<Sprite> s = item(currentTab, i);
        // A pop-in still running from an earlier page would grow the item back after it is set to
        // 0, so it has to stop first.
        s->stopAllActions();
        s->setScale(0);
        if (i <= 5) {
            s->setPosition(itemPosition(currentTab, i));
            popIn(s.get());
        }
    }
    afterLayerMethod();
}

// Shrinks every item of the tab, then pops in the five of currentPage. Callers change currentPage
// first.
void PaintToolShell::showPage() {
    for (int i = 1; i <= itemCount(currentTab); ++i) {
        RefPtr<Sprite> s = item(currentTab, i);
        s->stopAllActions();
        s->setScale(0);
        // Pencils keep the position they have at this moment; pots and sticker buttons go back to
        // their slots.
        if (currentTab != PencilTab) s->setPosition(itemPosition(currentTab, i));
    }
    // Page 2 covers items 6 to 10. The minimum stops a last page that is not full at the final
    // item.
    for (int i = 5 * currentPage - 4; i <= std::min(5 * currentPage, itemCount(currentTab)); ++i)
        popIn(item(currentTab, i).get());
}

// Does nothing on the last page, so currentPage never passes lastPage(). The back arrow lights up
// because a page now lies behind.
void PaintToolShell::NextMethod() {
    if (currentPage >= lastPage()) return;
    ++currentPage;
    showPage();
    previousButton->setOpacity(255);
    if (currentPage == lastPage()) nextButton->setOpacity(150);
}

void PaintToolShell::PreMethod() {
    if (currentPage <= 1) return;
    --currentPage;
    showPage();
    nextButton->setOpacity(255);
    if (currentPage == 1) previousButton->setOpacity(150);
}

// Pencils 1 and 2 have images of their own and are left out; choosing either of them returns all
// the others to the small image.
void PaintToolShell::showPencilChoice(int selected) {
    for (int i = 3; i <= PencilCount; ++i) {
        const bool big = i == selected;
        pencils[i]->initWithFile(big ? "p11_Paint_Pancil_Big.png" : "p11_Paint_Pancil_Small_Grayscale.png");
        pencilTips[i]->initWithFile(big ? "p11_Small_Pencil_Big_Up.png" : "p11_Small_Pencil_Up.png");
        // The new images may differ in size, so the tip is centred again after both have been
        // loaded.
        centreOn(pencilTips[i].get(), pencils[i].get());
    }
}

// --- stickers

Sprite* PaintToolShell::sticker(int tag) const {
    // Sticker tags run from FirstStickerTag up to, but not including, nextStickerTag. The range
    // check keeps other children of this node from being taken for stickers.
    if (tag < FirstStickerTag || tag >= nextStickerTag) return nullptr;
    return dynamic_cast<Sprite*>(getChildByTag(tag));
}

// Drops sticker n at `from` and lets it glide to a random spot in the target area. If its image is
// missing, no tag is used and the count stays as it was.
void PaintToolShell::addSticker(int n, Point from) {
    Tap_SND();
    const engine::Rect& area = layout_.stickerTargets;
    // Drawn in two statements because the order in which call arguments are evaluated is not
    // fixed; this way the first number always goes to x.
    const uint32_t r1 = engine::random32();
    const uint32_t r2 = engine::random32();
    // The remainder picks a whole offset inside the area: with origin 200, width 300 and a draw of
    // 1000, x is 200 + 100 = 300. The area must be at least 1 wide and 1 high, since the remainder
    // divides by its size.
    const Point target =
        designPoint(area.origin.x + static_cast<float>(r1 % static_cast<uint32_t>(area.size.width)),
                    area.origin.y + static_cast<float>(r2 % static_cast<uint32_t>(area.size.height)));
    Sprite* s = Sprite::create(numbered("Paint_Sticker_BIG_%d.png", n));
    if (!s) return;
    s->setPosition(from);
    s->setScale(0.7f * designFactorX(), 0.7f * designFactorY());
    addChild(s, 5, nextStickerTag);
    s->runAction(engine::MoveTo::create(0.2f, target));
    ++stickerCount;
    closeModeButton->setVisible(true);
    if (Sprite* mark = Sprite::create("close.png")) {
        mark->setPosition(s->getContentSize().width - 40, s->getContentSize().height - 20);
        // A sticker added while close mode is on shows its mark at once, like those
        // ShowCloseButton has already gone through.
        mark->setVisible(closeMode == 2);
        s->addChild(mark, 100, StickerCloseTag);
    }
    if (ParticleSetup* burst = stickerBurst.get()) burst->ResetParticle(false, target, 0.2f);
    // Raised last, after the sticker was added under this tag; from here on sticker() and the
    // loops over tags include it.
    ++nextStickerTag;
}

// Takes hold of the sticker under the touch and records the fingers. The loop goes on after a hit,
// so where stickers overlap the one with the highest tag, the newest, becomes the active one.
bool PaintToolShell::pickUpSticker(Point world, const std::vector<int>& ids) {
    const Point p = convertToNodeSpace(world);
    const Point design(p.x / designFactorX(), p.y / designFactorY());
    bool picked = false;
    for (int t = FirstStickerTag; t < nextStickerTag; ++t) {
        Sprite* s = sticker(t);
        if (!s || !hit(s, world)) continue;
        Tap_SND();
        activeStickerTag = t;
        stickerHeld = true;
        touchCount = 1;
        // Inside the jump area the sticker's position snaps to the finger; elsewhere it is held
        // where it lies. The area is in design units, hence the division by the factors.
        if (layout_.jumpArea.containsPoint(design)) s->setPosition(p);
        reorderChild(s, 10);
        // Keeps at most ten finger ids and none twice, even when several stickers are hit in the
        // same pass.
        for (int id : ids)
            if (touches.size() < 10 && std::find(touches.begin(), touches.end(), id) == touches.end())
                touches.push_back(id);
        if (ids.size() == 2) touchCount = 2;
        picked = true;
    }
    return picked;
}

void PaintToolShell::dragSticker(Point world) {
    Sprite* s = sticker(activeStickerTag);
    if (!s) return;
    const Point p = convertToNodeSpace(world);
    // A finger outside the drag area does not move the sticker, which waits at its last position
    // inside.
    if (layout_.dragArea.containsPoint(Point(p.x / designFactorX(), p.y / designFactorY())))
        s->setPosition(p);
}

// a and b are the fingers now, a0 and b0 where they were before. The change in their distance
// scales the sticker, and the turn of the first finger about its centre rotates it.
void PaintToolShell::pinchSticker(Point a, Point b, Point a0, Point b0) {
    Sprite* s = sticker(activeStickerTag);
    if (!s) return;
    a = convertToNodeSpace(a);
    b = convertToNodeSpace(b);
    a0 = convertToNodeSpace(a0);
    b0 = convertToNodeSpace(b0);
    const float now = a.distance(b);
    const float before = a0.distance(b0);
    // Fingers on the same spot would give a division by zero or a scale of 0, so the size is kept
    // instead. Otherwise a distance going from 100 to 150 multiplies the scale by 1.5, before the
    // limits apply.
    const float ratio = now <= 0 || before <= 0 ? 1.0f : now / before;
    const float scale = std::clamp(s->getScale() * ratio, minStickerScale, maxStickerScale);
    engine::log("%f", scale);
    s->setScale(scale);
    const Point c = s->getPosition();
    const float theta1 = std::atan2(a.y - c.y, a.x - c.x);
    const float theta0 = std::atan2(a0.y - c.y, a0.x - c.x);
    // The factor turns radians into degrees: a turn of 0.5 radians lowers the rotation by about
    // 28.6. When the angle jumps between -pi and pi the result is off by one full turn, which
    // looks the same.
    stickerRotation -= (theta1 - theta0) * 57.29578f;
    s->setRotation(stickerRotation);
}

// Puts the active sticker back to z 5, the level addSticker gave it, after pickUpSticker raised it
// to 10.
void PaintToolShell::releaseSticker() {
    touches.clear();
    stickerHeld = false;
    if (Sprite* s = sticker(activeStickerTag)) reorderChild(s, 5);
}

// Also resets touchCount, which releaseSticker leaves alone. It may be called when nothing is
// held.
void PaintToolShell::dropHold() {
    if (stickerHeld) releaseSticker();
    touches.clear();
    stickerHeld = false;
    touchCount = 0;
}

void PaintToolShell::ShowCloseButton() {
    closeMode = 2;
    for (int t = FirstStickerTag; t < nextStickerTag; ++t)
        if (Sprite* s = sticker(t))
            if (Node* mark = s->getChildByTag(StickerCloseTag)) mark->setVisible(true);
}

void PaintToolShell::HideCloseButton() {
    closeMode = 1;
    closeModeButton->stopAllActions();
    // Stopping an animation halfway leaves the button at whatever size it had reached, so its
    // resting scale is set again.
    closeModeButton->setScale(designFactorUniform());
    for (int t = FirstStickerTag; t < nextStickerTag; ++t)
        if (Sprite* s = sticker(t))
            if (Node* mark = s->getChildByTag(StickerCloseTag)) mark->setVisible(false);
    pulseTabIcon();
}

// Closes at most one sticker per call, the lowest tag whose visible mark is hit, and tells whether
// it did.
bool PaintToolShell::closeStickerAt(Point world) {
    const float fx = designFactorX(), fy = designFactorY();
    for (int t = FirstStickerTag; t < nextStickerTag; ++t) {
        Sprite* s = sticker(t);
        Node* mark = s ? s->getChildByTag(StickerCloseTag) : nullptr;
        if (!mark || !mark->isVisible()) continue;
        // The mark is a child of the sticker, so the touch is brought into the sticker's own
        // space; the test then holds however the sticker is scaled or turned.
        const Point p = s->convertToNodeSpace(world);
        const Point c = mark->getPosition();
        const engine::Size m = mark->getContentSize();
        // With factors of 1, a 40 x 40 mark centred at (200, 180), closeGrow (10, 10) and
        // closeWiden 20, the area spans x 170 to 230 and y 150 to 200. It grows to both sides but
        // only downwards.
        const engine::Rect area(c.x - m.width / 2 - layout_.closeGrow.x * fx,
                                c.y - m.height / 2 - layout_.closeGrow.y * fy,
                                m.width + layout_.closeWiden * fx, m.height + layout_.closeGrow.y * fy);
        if (!area.containsPoint(p)) continue;
        Tap_SND();
        // A sticker that is being held is let go first, so that a later drag cannot bring it back
        // from where it is parked.
        if (stickerHeld && activeStickerTag == t) dropHold();
        // The glide from addSticker may still be running and would pull the sticker back into
        // view.
        s->stopAllActions();
        // The sticker stays a child with its tag until removeAllStickers; stickerCount, not the
        // tag range, tells how many are on view.
        s->setPosition(kParked);
        --stickerCount;
        if (stickerCount <= 0) {
            closeModeButton->setVisible(false);
            closeMode = 1;
        }
        return true;
    }
    return false;
}

void PaintToolShell::removeAllStickers() {
    dropHold();
    // Takes parked stickers away too, and repeats for each tag until no child carries it.
    for (int t = FirstStickerTag; t < nextStickerTag; ++t)
        while (Node* s = getChildByTag(t)) removeChild(s);
}

// --- clear-all dialog

void PaintToolShell::showClearDialog(float scale, bool withSound) {
    // Lets go of any sticker before the dialog covers the board, so that no drag goes on beneath
    // it.
    dropHold();
    dimmer->setPosition(designPoint(384, 512));
    if (withSound) engine::Audio::instance().playEffect("PopUp Window Entry.mp3");
    // A closing animation may still be running and would shrink the box again while it opens.
    clearDialog->stopAllActions();
    clearDialog->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.1f),
                                 engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, scale))));
}

void PaintToolShell::hideClearDialog() {
    dimmer->setPosition(kParked);
    clearDialog->stopAllActions();
    clearDialog->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.1f), engine::ScaleTo::create(0.5f, 0.0f)));
}

// --- drawing sound

void PaintToolShell::startPaintSound() {
    // While the flag is false further strokes start no new sound. Done_PaintSND is called 0.73
    // seconds after the start.
    if (!paintSoundReady) return;
    paintSoundId = engine::Audio::instance().playEffect("color paint.mp3");
    paintSoundReady = false;
    scheduleOnce(
        "Done_PaintSND", [this](float) { Done_PaintSND(); }, 0.73f);
}

void PaintToolShell::stopPaintSound() {
    // An id of 0 means no sound has been started. Stopping leaves the timer and the ready flag as
    // they are.
    if (paintSoundId) engine::Audio::instance().stopEffect(paintSoundId);
}

// --- small steps

void PaintToolShell::Tap_SND() { engine::Audio::instance().playEffect("tap button.mp3"); }

void PaintToolShell::lockTrays() {
    trayLocked = true;
    scheduleOnce(
        "NewLayerDone", [this](float) { NewLayerDone(); }, 1.0f);
}

// `base` is the node's resting scale, where the effect ends exactly. The node has a running action
// for 0.4 seconds, so idle() is false meanwhile.
void PaintToolShell::pressEffect(Node* node, float base) {
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.9f * base),
                                             engine::ScaleTo::create(0.2f, base)));
}

// Does not return null: a missing image is logged and replaced by an empty sprite, which is why
// the building code uses its parts unchecked.
RefPtr<Sprite> PaintToolShell::part(const std::string& file) {
    if (Sprite* s = Sprite::create(file)) return RefPtr<Sprite>(s);
    engine::log("painting: no sprite for '%s', an empty one stands in", file.c_str());
    RefPtr<Sprite> empty(new Sprite());
    empty->release();  // the RefPtr holds the only reference
    return empty;
}

void PaintToolShell::flashCamera(Node* flash) {
    if (!flash) return;
    // A second flash starts over instead of fading against the first one.
    flash->stopAllActions();
    engine::FiniteTimeAction* up = engine::FadeTo::create(0.5f, 255);
    if (SoundAction* shutter = SoundAction::create("CAMERA.mp3", 0.57f))
        up = engine::Spawn::create(up, shutter);
    flash->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.2f), up, engine::FadeTo::create(0.3f, 0)));
}

// Positions and bounding boxes are in the parent's space, so a touch has to be converted there. A
// node without a parent gets a point meant to match nothing.
Point PaintToolShell::inParent(const Node* node, Point world) {
    if (!node || !node->getParent()) return Node::unreachablePoint();
    return node->getParent()->convertToNodeSpace(world);
}

bool PaintToolShell::hit(const Node* node, Point world) {
    if (!node || !node->isVisible()) return false;
    const engine::Rect box = node->boundingBox();
    // Items of other pages have scale 0 and so an empty box. Written as !(x > 0), the test also
    // turns away a size that is not a number.
    if (!(box.size.width > 0) || !(box.size.height > 0)) return false;
    return box.containsPoint(inParent(node, world));
}

// A null node is not idle, so a caller can use the result as its null check as well.
bool PaintToolShell::idle(const Node* node) { return node && node->getNumberOfRunningActions() == 0; }

bool PaintToolShell::onToolBarOrTray(Point world) const {
    if (hit(toolBar.get(), world)) return true;
    // All three panels are tested, but those of parked trays lie far away and only the current one
    // can match.
    for (const auto& panel : trayPanel)
        if (hit(panel.get(), world)) return true;
    return false;
}

// The close-mode button counts only while it is shown, because hit() refuses hidden nodes.
bool PaintToolShell::onShellControl(Point world) const {
    if (onToolBarOrTray(world) || hit(nextButton.get(), world) || hit(previousButton.get(), world) ||
        hit(closeModeButton.get(), world))
        return true;
    for (const auto& b : toolButtons)
        if (hit(b.get(), world)) return true;
    return false;
}
