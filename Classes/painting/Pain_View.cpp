/*
 * Runs the painting pop-up: strokes are stamped into boardCanvas, pots tint the paintBoard beneath
 * it, and stickers are separate sprites. The touch handlers act by currentTab, while ISCapture and
 * dialogOpen hold ordinary input back during a photo or the clear dialog. Done saves canvas and
 * stickers to a file, then goes through exitThen() and leave(), where the parent's hook for the
 * level is called before removal. A photo goes from takePhoto() through maskedSpriteWithSprite()
 * to Open_Camera_Frame(), and Close_Frame() ends in SetTouch(), which gives input back. The
 * brushes belong to the parent scene and are looked up by tag.
 */
#include "painting/Pain_View.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/input/touch.h>
#include <engine/render/texture2d.h>
#include <engine/render/texture_cache.h>
#include <engine/store/file_utils.h>

#include <cmath>

#include "kit/DesignSprite.h"
#include "kit/GoogleAnalytics.h"
#include "kit/ParticleSetup.h"
#include "kit/demoClass.h"
#include "painting/PaintHost.h"
#include "shell/Globals.h"

using engine::Point;
using engine::RefPtr;
using engine::Sprite;

namespace {

// A place far off the screen, used to put the dimmer and the latest photo out of sight without
// removing them.
const Point kParked(10000, 10000);
// pressDone() writes the first file. takePhoto() writes the second, and maskedSpriteWithSprite()
// cuts the third out of it for the camera frame to show.
constexpr const char* kBoardImage = "Image_Save.png";
constexpr const char* kFullPhoto = "FullImage_Save.png";
constexpr const char* kBoardPhoto = "Frame_Photo_click.png";
// The board canvas: 515 x 419 about (375, 608). A stamp lands at the touch
// less (120, 420) at scale 1, which is the canvas's corner plus this skew.
constexpr float kBoardW = 515, kBoardH = 419;
const Point kBoardAt(375, 608);
// The canvas's lower left corner is (375 - 257.5, 608 - 209.5) = (117.5, 398.5), so the skew comes
// to (2.5, 21.5) in design units.
const Point kStampSkew(120 - (375 - kBoardW / 2), 420 - (608 - kBoardH / 2));

ShellLayout popupLayout() {
    ShellLayout l{};
    l.toolY = 225;
    l.trayY = 334;
    l.pencilY[0] = 330;
    l.pencilY[1] = 331;
    l.pencilY[2] = 329;
    l.potY = 335;
    l.stickerButtonY = 333;
    l.arrowY = 335;
    l.toolIcons = {"Paint_Tool1.png", "Paint_Tool2.png", "Paint_Tool3.png", "Paint_Tool4.png",
                   "Paint_Tool5.png"};
    l.potOneIsEraser = false;
    l.shellZ = 0;
    l.maxStickerScale = 1.0f;
    l.stickerTargets = engine::Rect(177, 458, 404, 313);
    l.closeGrow = Point(0, 50);
    l.closeWiden = 10;
    // Width and height are written as differences so that the edges can be read off: this area
    // runs from 156 to 580 across and 450 to 770 up, the next from 156 to 600 and 440 to 770.
    l.jumpArea = engine::Rect(156, 450, 580 - 156, 770 - 450);
    l.dragArea = engine::Rect(156, 440, 600 - 156, 770 - 440);
    return l;
}

RefPtr<Sprite> placed(const char* file, Point at, float scale) {
    RefPtr<Sprite> s = PaintToolShell::part(file);
    s->setPosition(designPoint(at.x, at.y));
    s->setScale(scale);
    return s;
}

void squash(engine::Node* button) {
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f)));
}

// The strings go to playEffect() as file names just as they stand, so their spelling and the space
// before the extension belong to the name.
const char* promptFor(int level) {
    switch (level) {
        case 3:
            return "LET'S PAINT AND DESGIN THE WALL .mp3";
        case 6:
            return "LET'S COLOR AND DESIGN THE BAG .mp3";
        default:
            return "USE YOUR IMAGINATION TO DESIGN AND COLOR .mp3";
    }
}

}  // namespace

bool Pain_View::init() {
    // 1
    if (!Layer::init()) return false;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    // Input stays off for the first second of the 1.1 s entrance; the scheduled SetTouch() turns
    // it on.
    setTouchEnabled(false);
    scheduleOnce(
        "SetTouch", [this](float) { SetTouch(); }, 1.0f);
    setScale(0);
    demoClass::setMultiTouchOn(true);
    // Remembers that this pop-up switched multi-touch on, so that multiTouchOff() takes it back
    // once. From here on a failing init must leave through giveUp().
    multiTouchOn_ = true;
    // 2
    isPaintPopUp = true;
    selected_Color_Bord = 0;
    // Pencil 3 is the first of those that only choose a colour. With 1 selected, each move calls
    // the host's BurnRND(), and 2 makes stroke() use the eraser brush.
    selected_Color = 3;
    paintSoundReady = true;
    currentTab = PencilTab;
    currentPage = 1;
    // Sticker tags run from FirstStickerTag up to, but not including, nextStickerTag; the loops
    // that save or photograph the board rely on that range.
    nextStickerTag = FirstStickerTag;
    stickerCount = 0;
    touches.clear();
    closeMode = 1;
    const float u = designFactorUniform();
    // 3
    if (ParticleSetup* particle = ParticleSetup::create()) {
        addChild(particle, 10);
        Paint_Particle = particle;
        stickerBurst = particle;
    }
    // 4
    dimBackground = placed("Complete_PopupBg.png", {384, 512}, 1);
    dimBackground->setScale(1.2f * designFactorX(), 1.2f * designFactorY());
    addChild(dimBackground.get());
    contentLayer = RefPtr<engine::Layer>(engine::Layer::create());
    if (!contentLayer) return giveUp();
    contentLayer->setContentSize(engine::Size(768 * designFactorX(), 1024 * designFactorY()));
    addChild(contentLayer.get());
    paintBoard = placed("Paint_Playarea.png", {kBoardAt.x, kBoardAt.y}, u);
    paintBoard->setColor({255, 255, 255});
    contentLayer->addChild(paintBoard.get());
    // The canvas has the board's centre and starts out transparent. It is added after the board at
    // the same z, so strokes lie above the pot's tint and the board can change colour without
    // touching them.
    boardCanvas = RefPtr<engine::RenderTexture>(engine::RenderTexture::create(
        static_cast<int>(kBoardW * designFactorX()), static_cast<int>(kBoardH * designFactorY())));
    if (boardCanvas) {
        boardCanvas->setPosition(designPoint(kBoardAt.x, kBoardAt.y));
        boardCanvas->clear(0, 0, 0, 0);
        contentLayer->addChild(boardCanvas.get(), 0, 1);
    } else {
        // The pop-up still opens in this case: stroke() returns at once and pressDone() leaves
        // without calling a hook.
        engine::log("Pain_View: no board canvas, strokes are not kept");
    }
    frameSprite = RefPtr<Sprite>(designSprite("Paint_Poup1.png", {384, 512}));
    if (!frameSprite) frameSprite = part("Paint_Poup1.png");
    contentLayer->addChild(frameSprite.get());
    closeButton = placed("Paint_Close.png", {107, 881}, u);
    contentLayer->addChild(closeButton.get());
    doneButton = placed("Paint_done.png", {665, 881}, u);
    contentLayer->addChild(doneButton.get());
    if (!buildShell(popupLayout(), contentLayer.get(), Point(367, 860))) return giveUp();
    // 5
    Pancil_effect();
    // 6
    engine::Audio::instance().playEffect("PopUp Window Entry.mp3");
    engine::Audio::instance().playEffect(promptFor(Which_Level));
    // 7
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                       engine::EaseBounceOut::create(engine::ScaleTo::create(1.0f, 1.0f))));
    // 8
    cameraPopUp = placed("Paint_Camera_Pop-up.png", {384, 512}, 0);
    addChild(cameraPopUp.get(), 20);
    photoBoard = PaintToolShell::part("Paint_Playarea.png");
    // A position in the camera frame's own space. designPoint() is not used, because the parent's
    // scale already brings in the design factor when the frame opens.
    photoBoard->setPosition(324, 518);
    cameraPopUp->addChild(photoBoard.get());
    if (Sprite* title = Sprite::create("main_title.png")) {
        title->setPosition(318, 182);
        cameraPopUp->addChild(title, 5000);
    }
    cameraCloseButton = PaintToolShell::part("Paint_Close.png");
    cameraCloseButton->setPosition(568, 766);
    cameraCloseButton->setScale(0.8f);
    cameraPopUp->addChild(cameraCloseButton.get());
    cameraFlash = placed("Paint_CaptureComplete_PopupBg.png", {384, 512}, 1.2f);
    // Invisible until takePhoto() hands it to flashCamera(); z 500 puts the flash above the camera
    // frame.
    cameraFlash->setOpacity(0);
    addChild(cameraFlash.get(), 500);
    // 9
    GoogleAnalytics::sendScreen("morrowvale_Pain_View");
    setKeypadEnabled(true);
    return true;
}

void Pain_View::onExit() {
    // Whoever removes the pop-up (its own paths, the scene's back key, a
    // scene change), its flags and multi-touch go with it.
    ISCapture = false;
    isPaintPopUp = false;
    multiTouchOff();
    GameLayer::onExit();
}

bool Pain_View::giveUp() {
    // Never added to a scene: take back what the initialisation switched on.
    isPaintPopUp = false;
    multiTouchOff();
    return false;
}

void Pain_View::multiTouchOff() {
    // leave() calls this and the removal that follows calls it again through onExit(). The flag
    // makes the second call do nothing, so it cannot switch off multi-touch that someone else has
    // turned on since.
    if (!multiTouchOn_) return;
    multiTouchOn_ = false;
    demoClass::setMultiTouchOn(false);
}

PaintHost* Pain_View::host() {
    auto* h = dynamic_cast<PaintHost*>(getParent());
    // A finger move can ask for the host again and again, so a missing one is logged once per
    // pop-up. Callers must expect null.
    if (!h && !hostMissingLogged_) {
        hostMissingLogged_ = true;
        engine::log("Pain_View: the parent is not a painting level, its hooks are skipped");
    }
    return h;
}

void Pain_View::Pancil_effect() { showPencilChoice(selected_Color); }

void Pain_View::SetTouch() {
    setTouchEnabled(true);
    // After the entrance this is false and only touches are switched on. When the frame's close
    // button ended a photo it is still true, and the frame, moved off to the side, is centred
    // again at scale 0.
    if (ISCapture) {
        ISCapture = false;
        cameraPopUp->setScale(0);
        cameraPopUp->setPosition(designPoint(384, 512));
    }
}

// --- touches

void Pain_View::ccTouchesBegan(const std::vector<engine::Touch*>& set) {
    if (set.empty() || !set.front()) return;
    const Point world = set.front()->getLocation();
    touchPoint = convertToNodeSpace(world);
    // Kept for the whole drag: ccTouchesMoved() paints nothing when the finger first landed on a
    // button, even if it then slides over the board.
    touchOnControl_ = onShellControl(world) || hit(closeButton.get(), world) || hit(doneButton.get(), world);
    const float u = designFactorUniform();
    // While a photo is being taken or shown, only the frame's close button answers. Touches then
    // stay off until Close_Frame() has moved the frame away and called SetTouch().
    if (ISCapture) {
        if (hit(cameraCloseButton.get(), world)) {
            Tap_SND();
            setTouchEnabled(false);
            scheduleOnce(
                "Close_Frame", [this](float) { Close_Frame(); }, 0.5f);
        }
        return;
    }
    if (dialogOpen) {
        // The open dialog takes every touch, and answers none while it is still moving, so a
        // second tap cannot give a second answer during its animation.
        if (!idle(clearDialog.get())) return;
        if (hit(noButton.get(), world)) {
            Tap_SND();
            dimmer->setPosition(kParked);
            squash(noButton.get());
            scheduleOnce(
                "Hide_PopUp", [this](float) { Hide_PopUp(); }, 0.2f);
        } else if (hit(yesButton.get(), world)) {
            Tap_SND();
            dimmer->setPosition(kParked);
            squash(yesButton.get());
            // The wait of 0.2 s and the shrink of 0.5 s add up to the 0.7 s after which ClearAll()
            // is scheduled, so the board is wiped when the dialog has closed.
            clearDialog->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                            engine::ScaleTo::create(0.5f, 0.0f)));
            scheduleOnce(
                "ClearAll", [this](float) { ClearAll(); }, 0.7f);
        }
        return;
    }
    auto arrow = [&](const RefPtr<Sprite>& b) {
        // An arrow needs full opacity to count, and trayLocked refuses it while the trays are
        // locked after an earlier page or tab change.
        return hit(b.get(), world) && b->getOpacity() == 255 && idle(b.get()) && !trayLocked;
    };
    if (arrow(nextButton) || arrow(previousButton)) {
        const bool next = hit(nextButton.get(), world);
        Tap_SND();
        pressEffect((next ? nextButton : previousButton).get(), u);
        next ? NextMethod() : PreMethod();
        lockTrays();
        return;
    }
    if (hit(closeButton.get(), world)) {
        setTouchEnabled(false);
        Tap_SND();
        exitThen(false);
        return;
    }
    if (hit(doneButton.get(), world) && idle(doneButton.get())) {
        pressDone();
        return;
    }
    for (int tab = PencilTab; tab <= StickerTab; ++tab) {
        // The first three buttons are the tabs, numbered one above their index. Buttons 3 and 4,
        // tested below, are no tabs: they take the photo and open the clear dialog.
        const RefPtr<Sprite>& b = toolButtons[tab - 1];
        if (!hit(b.get(), world) || !idle(b.get()) || trayLocked) continue;
        Tap_SND();
        pressEffect(b.get(), u);
        currentTab = tab;
        engine::log("main selected Tool====%d", tab);
        LayerMethod();
        lockTrays();
        return;
    }
    if (hit(toolButtons[3].get(), world) && idle(toolButtons[3].get())) {
        takePhoto();
        return;
    }
    if (hit(toolButtons[4].get(), world) && idle(toolButtons[4].get())) {
        Tap_SND();
        dialogOpen = true;
        showClearDialog(u, false);
        pressEffect(toolButtons[4].get(), u);
        return;
    }
    // Records that this touch has removed a sticker, so that it does not also pick up another one
    // lying underneath.
    bool closed = false;
    if (hit(closeModeButton.get(), world)) {
        Tap_SND();
        // Mode 1 means the stickers' close marks are hidden and mode 2 that they show; the button
        // switches between them.
        if (closeMode == 1) {
            ShowCloseButton();
            pressEffect(closeModeButton.get(), u);
        } else {
            HideCloseButton();
        }
    } else if (closeMode == 2) {
        closed = closeStickerAt(world);
    }
    if (!closed && currentTab == StickerTab && !trayLocked) {
        std::vector<int> ids;
        for (engine::Touch* t : set)
            if (t) ids.push_back(t->getID());
        pickUpSticker(world, ids);
    }
}

void Pain_View::ccTouchesMoved(const std::vector<engine::Touch*>& set) {
    if (set.empty() || !set.front()) return;
    engine::Touch* touch = set.front();
    touchPoint = convertToNodeSpace(touch->getLocation());
    if (dialogOpen || ISCapture) return;
    if (currentTab == PencilTab && !touchOnControl_) {
        const Point c = touch->getLocation();
        if (hit(paintBoard.get(), c)) {
            // Paint on the board is what makes the eraser usable: ccTouchesEnded() accepts pencil
            // 2 only at opacity 255, and ClearAll() dims it again.
            pencils[2]->setOpacity(255);
            startPaintSound();
        }
        if (selected_Color == 1)
            if (PaintHost* h = host()) h->BurnRND();
        stroke(c, touch->getPreviousLocation());
    }
    if (currentTab == StickerTab && stickerHeld) {
        if (set.size() == 2 && set[1]) {
            // Shuts the one-finger branch below. If an event then brings just one of the two
            // fingers, the sticker does not jump to it.
            touchCount = 2;
            pinchSticker(set[0]->getLocation(), set[1]->getLocation(), set[0]->getPreviousLocation(),
                         set[1]->getPreviousLocation());
        } else if (touchCount == 1) {
            engine::log("CapTouch====%d", static_cast<int>(set.size()));
            dragSticker(touch->getLocation());
        }
    }
}

void Pain_View::stroke(Point current, Point previous) {
    if (!boardCanvas) return;
    engine::Node* scene = getParent();
    const int tag = selected_Color == 2 ? PaintHost::EraserBrushTag : PaintHost::ColourBrushTag;
    // The brush is borrowed from the parent scene: it is moved and drawn into the canvas here, but
    // stays the scene's child.
    auto* brush = scene ? dynamic_cast<Sprite*>(scene->getChildByTag(tag)) : nullptr;
    if (!brush) {
        engine::log("Pain_View: the scene has no brush %d, the stroke is skipped", tag);
        return;
    }
    // Where the finger lies in the board's own space, through every
    // ancestor (the banner's squeeze included).
    const Point skew(kStampSkew.x * designFactorX(), kStampSkew.y * designFactorY());
    const Point c = boardCanvas->convertToNodeSpace(current) - skew;
    const Point p = boardCanvas->convertToNodeSpace(previous) - skew;
    const float d = current.distance(previous);
    boardCanvas->begin();
    // Stamps about one unit apart, from near the previous point to the current one. A move of 3.6
    // gives i = 3, 2, 1, 0 and t = 0.83, 0.56, 0.28, 0, so four stamps; the last lies exactly
    // under the finger.
    for (int i = static_cast<int>(std::floor(d)); i >= 0; --i) {
        const float t = d > 0 ? static_cast<float>(i) / d : 0.0f;  // a move of length 0: one stamp
        brush->setPosition(c + (p - c) * t);
        boardCanvas->visitNode(brush);
    }
    boardCanvas->end();
}

void Pain_View::ccTouchesEnded(const std::vector<engine::Touch*>& set) {
    if (set.empty() || !set.front()) return;
    const Point world = set.front()->getLocation();
    touchPoint = convertToNodeSpace(world);
    engine::log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
    // Comes before the early return, so the sound also stops when the finger lifts over a dialog
    // or during a photo.
    stopPaintSound();
    if (dialogOpen || ISCapture) return;
    const float u = designFactorUniform();
    if (currentTab == PencilTab) {
        for (int i = 3; i <= PencilCount; ++i) {
            if (!hit(pencils[i].get(), world) || !idle(pencils[i].get())) continue;
            Tap_SND();
            selected_Color = i;
            Pancil_effect();
            if (PaintHost* h = host()) h->BurnColorSet();
            return;
        }
        // Pencils 1 and 2 take effect once their press is over.
        if (hit(pencils[1].get(), world) && idle(pencils[1].get())) {
            // The choice takes 0.2 + 0.2 + 0.5 = 0.9 s to arrive; strokes made before that still
            // use the old pencil.
            pencils[1]->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.2f, 0.9f * u), engine::ScaleTo::create(0.2f, u),
                engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
                    selected_Color = 1;
                    Tap_SND();
                    if (PaintHost* h = host()) h->BurnColorSet();
                })));
            return;
        }
        if (hit(pencils[2].get(), world) && pencils[2]->getOpacity() == 255 && idle(pencils[2].get())) {
            Tap_SND();
            pencils[2]->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.2f, 0.9f * u), engine::ScaleTo::create(0.2f, u),
                engine::DelayTime::create(0.5f), engine::CallFunc::create([] { selected_Color = 2; })));
            return;
        }
    } else if (currentTab == PotTab) {
        for (int n = 1; n <= PotCount; ++n) {
            if (!hit(pots[n].get(), world) || !idle(pots[n].get())) continue;
            engine::Audio::instance().playEffect("Color fill tap.mp3");
            pressEffect(pots[n].get(), u);
            selected_Color_Bord = n;
            // Only the board sprite is tinted. The strokes live in boardCanvas above it and keep
            // their colours.
            paintBoard->setColor(paletteColor(n));
        }
    } else if (currentTab == StickerTab) {
        for (int n = 1; n <= StickerButtonCount; ++n)
            if (hit(stickerButtons[n].get(), world)) {
                addSticker(n, touchPoint);
                engine::log("Clip Art Count==%d", nextStickerTag);
            }
    }
    if (currentTab == StickerTab && stickerHeld) releaseSticker();
}

void Pain_View::ccTouchesCancelled(const std::vector<engine::Touch*>&) {
    // A cancelled touch brings no ccTouchesEnded(), so the held sticker and the paint sound have
    // to be let go here.
    if (stickerHeld) releaseSticker();
    stopPaintSound();
}

void Pain_View::keyBackClicked() {
    // Back closes the photo frame first, otherwise the dialog as No would; with neither open it
    // does nothing here.
    if (ISCapture) {
        ISCapture = false;
        Close_Frame();
    } else if (dialogOpen) {
        Hide_PopUp();
    }
}

// --- done and close

void Pain_View::pressDone() {
    Tap_SND();
    pressEffect(doneButton.get(), designFactorUniform());
    engine::TextureCache::getInstance().removeAllTextures();
    bool saved = false;
    engine::RenderTexture* picture = engine::RenderTexture::create(static_cast<int>(768 * designFactorX()),
                                                                   static_cast<int>(1024 * designFactorY()));
    if (picture && boardCanvas) {
        picture->begin();
        // The canvas goes first and the stickers follow in tag order, later tags on top.
        // paintBoard is not drawn, so the pot's tint is missing from the file; its number stays in
        // selected_Color_Bord.
        picture->visitNode(boardCanvas.get());
        for (int t = FirstStickerTag; t < nextStickerTag; ++t) {
            Sprite* s = sticker(t);
            // A tag in the range need not have a sticker any more, so gaps are skipped.
            if (!s) continue;
            engine::Node* mark = s->getChildByTag(StickerCloseTag);
            // The close mark is a child and would be drawn into the picture with its sticker.
            // Afterwards it is shown again only if close mode is on.
            if (mark) mark->setVisible(false);
            picture->visitNode(s);
            if (mark) mark->setVisible(closeMode == 2);
        }
        picture->end();
        saved = picture->saveToFile(kBoardImage, true);
    }
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + kBoardImage;
    if (saved) {
        engine::log("Image Captured Successfully");
        engine::log("File Path is safgaer::%s", path.c_str());
    } else {
        // No hook may read an old picture: leave as the close button does.
        engine::log("Pain_View: the board was not saved to %s, leaving without a result", path.c_str());
    }
    setTouchEnabled(false);
    exitThen(saved);
}

void Pain_View::exitThen(bool withHook) {
    dropHold();
    // Touches come on at 1.0 s while the entrance lasts 1.1 s, so the growing action may still be
    // running; left alone, it would work against the shrink.
    stopAllActions();
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::EaseBounceIn::create(engine::ScaleTo::create(1.0f, 0.0f)),
        engine::CallFunc::create([this, withHook] { withHook ? Remove_PopUp() : Close_PopUp(); })));
}

void Pain_View::leave(bool withHook) {
    if (!getParent()) return;
    multiTouchOff();
    engine::Audio::instance().playEffect("PopUp Window Exit.mp3");
    if (withHook) {
        // The hooks run before the removal because host() looks at the parent. They come only
        // after a successful save, as exitThen() receives its result from pressDone().
        if (PaintHost* h = host()) {
            switch (Which_Level) {
                case 2:
                case 3:
                    h->Change_Wall_Paint_effect();
                    break;
                case 6:
                    h->Change_Wall_Paint();
                    break;
                case 10:
                    h->Paint_Wall();
                    break;
                default:
                    engine::log("Pain_View: level %d has no painted surface", Which_Level);
                    break;
            }
        }
    }
    isPaintPopUp = false;
    removeFromParent();
}

void Pain_View::Remove_PopUp() { leave(true); }
void Pain_View::Close_PopUp() { leave(false); }

// --- board photo

void Pain_View::takePhoto() {
    Tap_SND();
    // Set before anything else so that drawing and buttons are blocked during the second between
    // the flash and the opening of the frame.
    ISCapture = true;
    dropHold();
    pressEffect(toolButtons[3].get(), designFactorUniform());

    engine::TextureCache::getInstance().removeAllTextures();
    bool full = false;
    if (engine::RenderTexture* shot = engine::RenderTexture::create(
            static_cast<int>(768 * designFactorX()), static_cast<int>(1024 * designFactorY()))) {
        // Close marks must not appear in the photo. They are hidden for the shot and put back
        // according to closeMode right after it.
        for (int t = FirstStickerTag; t < nextStickerTag; ++t)
            if (Sprite* s = sticker(t))
                if (engine::Node* mark = s->getChildByTag(StickerCloseTag)) mark->setVisible(false);
        shot->begin();
        // The whole pop-up is drawn, buttons included; the masking step below then cuts out the
        // board.
        shot->visitNode(this);
        shot->end();
        for (int t = FirstStickerTag; t < nextStickerTag; ++t)
            if (Sprite* s = sticker(t))
                if (engine::Node* mark = s->getChildByTag(StickerCloseTag)) mark->setVisible(closeMode == 2);
        full = shot->saveToFile(kFullPhoto, false);
    }
    photoPath = engine::FileUtils::getInstance()->getWritablePath() + kFullPhoto;
    engine::log("File Path is safgaer::%s", photoPath.c_str());
    if (full) {
        if (Sprite* photo = Sprite::create(photoPath)) {
            photo->setPosition(designPoint(384, 512));
            maskedSpriteWithSprite(photo, paintBoard.get(), 0, 0);
        }
    } else {
        engine::log("Pain_View: the photo was not written");
    }

    flashCamera(cameraFlash.get());
    scheduleOnce(
        "Open_Camera_Frame", [this](float) { Open_Camera_Frame(); }, 1.0f);
}

bool Pain_View::maskedSpriteWithSprite(Sprite* sprite, Sprite* mask, float dx, float dy) {
    if (!sprite || !mask) return false;
    const Point maskAt = mask->getPosition();
    const engine::Size ms = mask->getContentSize();
    const engine::Size ss = sprite->getContentSize();
    // Shifts the photo so that the mask's centre falls in the middle of the small canvas. For
    // instance, with a 768 x 1024 photo and a 500 x 400 mask at (375, 608), its centre goes to
    // (384 - 375 + 250, 512 - 608 + 200) = (259, 104), and photo point (375, 608) lands on (250,
    // 200).
    sprite->setPosition(ss.width / 2 - maskAt.x + ms.width / 2 - dx,
                        ss.height / 2 - maskAt.y + ms.height / 2 + dy);
    // The mask is the live board, moved for the drawing alone. No path may return between here and
    // the end of the function, where its position is restored.
    mask->setPosition(ms.width / 2, ms.height / 2);

    engine::TextureCache::getInstance().removeAllTextures();
    bool saved = false;
    engine::RenderTexture* rt =
        engine::RenderTexture::create(static_cast<int>(ms.width), static_cast<int>(ms.height));
    if (rt) {
        engine::Texture2D* maskTexture = mask->getTexture();
        if (maskTexture) maskTexture->setAliasTexParameters();
        // The mask is drawn first and leaves its alpha in the canvas. The photo is then multiplied
        // by that alpha and replaces the mask's colours, so it remains only where the mask is
        // opaque.
        sprite->setBlendFunc({engine::blend::DST_ALPHA, engine::blend::ZERO});
        rt->begin();
        rt->visitNode(mask);
        rt->visitNode(sprite);
        rt->end();
        // The board keeps drawing smoothly.
        if (maskTexture) maskTexture->setAntiAliasTexParameters();
        saved = rt->saveToFile(kBoardPhoto, true);
        const std::string path = engine::FileUtils::getInstance()->getWritablePath() + kBoardPhoto;
        engine::log("%s", path.c_str());
        // Only the latest photo is kept, out of sight.
        if (parkedPhoto_) parkedPhoto_->removeFromParent();
        parkedPhoto_ = RefPtr<Sprite>(Sprite::createWithTexture(rt->getTexture()));
        if (parkedPhoto_) {
            parkedPhoto_->setFlipY(true);
            parkedPhoto_->setPosition(kParked);
            addChild(parkedPhoto_.get(), 50);
        }
    }
    mask->setPosition(maskAt);
    sprite->setPosition(maskAt);
    return saved;
}

void Pain_View::Open_Camera_Frame() {
    photoPath = engine::FileUtils::getInstance()->getWritablePath() + kBoardPhoto;
    // Each photo is saved under the same name; without this, addImage() would hand back the
    // previous one from the cache.
    engine::TextureCache::getInstance().removeTextureForKey(photoPath);
    engine::Texture2D* photo = engine::TextureCache::getInstance().addImage(photoPath);
    photoBoard->setTexture(photo);
    // The rectangle is set along with the texture, since the photo's size need not match that of
    // the image shown before.
    photoBoard->setTextureRect(engine::Rect(Point(0, 0), photo->getContentSize()));
    cameraPopUp->stopAllActions();
    cameraPopUp->setPosition(designPoint(384, 512));
    cameraPopUp->runAction(engine::EaseBackOut::create(engine::Spawn::create(
        engine::ScaleTo::create(0.2f, designFactorUniform()), engine::RotateTo::create(0.2f, 10))));
}

void Pain_View::Close_Frame() {
    // A photo still on its way never shows.
    unschedule("Open_Camera_Frame");
    // The back key can arrive within the 0.5 s after the close button was pressed; the pending
    // call would then slide the frame a second time.
    unschedule("Close_Frame");
    cameraPopUp->stopAllActions();
    cameraPopUp->runAction(
        engine::Sequence::create(engine::MoveBy::create(0.2f, Point(1000 * designFactorX(), 0)),
                                 engine::CallFunc::create([this] { SetTouch(); })));
}

// --- clear all

void Pain_View::Hide_PopUp() {
    dialogOpen = false;
    hideClearDialog();
}

void Pain_View::ClearAll() {
    // The pot number and the board's white below are reset together, because the number stands for
    // the tint on show.
    selected_Color_Bord = 0;
    engine::Audio::instance().playEffect("delete tap.mp3");
    dialogOpen = false;
    if (boardCanvas) boardCanvas->clear(0, 0, 0, 0);
    // With the canvas empty there is nothing to erase, so pencil 2 is refused until the next
    // stroke on the board. The selected pencil itself is kept, and Pancil_effect() shows it again.
    pencils[2]->setOpacity(180);
    paintBoard->setColor({255, 255, 255});
    removeAllStickers();
    Pancil_effect();
}
