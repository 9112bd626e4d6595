/*
 * Runs a colouring screen in which touches become brush strokes, poured fills, sticker moves or
 * button presses. A press goes through the modal states first, then the tool buttons, and reaches
 * the canvas last; moves draw or drag; a release picks pencils, pots and stickers or pours a fill.
 * Selected_Section decides what the canvas does with a touch, while currentTab decides which tray
 * is tested. Three global flags mark the chooser, the clear-all dialog and the photo, and delayed
 * steps finish what a press began, so a flag goes up at the press and comes down in a later step.
 */
#include "painting/Paint_Images.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/input/touch.h>
#include <engine/render/texture2d.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/render_texture.h>
#include <engine/store/file_utils.h>

#include <cstdio>

#include "kit/GoogleAnalytics.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/demoClass.h"
#include "levels/PlaceholderLevel.h"
#include "painting/SpriteFloodFill.h"
#include "shell/Globals.h"

using engine::Point;
using engine::RefPtr;
using engine::Sprite;

namespace {

// Far outside the design area, so a dimmer moved here neither covers the screen nor meets a
// finger. It is used as it stands, without designPoint().
const Point kParked(10000, 10000);
constexpr const char* kSavedImage = "Image_Save.png";

ShellLayout studioLayout() {
    ShellLayout l{};
    l.toolY = 60;
    l.trayY = 170;
    l.pencilY[0] = 170;
    l.pencilY[1] = 166;
    l.pencilY[2] = 166;
    l.potY = 170;
    l.stickerButtonY = 170;
    l.arrowY = 170;
    l.toolIcons = {"Paint_Tool1.png", "Paint_Tool2.png", "Paint_Tool3.png", "p11_Pictureicon.png",
                   "Paint_Tool5.png"};
    l.potOneIsEraser = true;
    l.shellZ = 100;
    l.maxStickerScale = 0.8f;
    // Targets run over x 50 to 740 and y 250 to 850, since a remainder of 691 is at most 690 and
    // one of 601 at most 600.
    l.stickerTargets = engine::Rect(50, 250, 691, 601);
    // The close area grows left by 30 and is 30 wider, so its right edge stays put; it also
    // reaches 80 further down with its top edge unchanged.
    l.closeGrow = Point(30, 80);
    l.closeWiden = 30;
    // In effect every point from y 280 upwards, whatever its x. A held sticker therefore stays
    // where it was while the finger is down in the tray band around y 170.
    l.jumpArea = engine::Rect(-1e6f, 280, 2e6f, 1e6f);
    l.dragArea = l.jumpArea;
    return l;
}

// Only the position is converted from design units. The scale is taken as given, so callers that
// need the uniform factor multiply it in themselves.
RefPtr<Sprite> placed(const char* file, Point at, float scale) {
    RefPtr<Sprite> s = PaintToolShell::part(file);
    s->setPosition(designPoint(at.x, at.y));
    s->setScale(scale);
    return s;
}

bool modal() { return isPaintImage || ISCapture || Allow_DeletImag; }

// Lasts 0.2 s, the time both dialog answers wait before the dialog starts to go.
void squash(engine::Node* button) {
    button->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f)));
}

}  // namespace

// Select_Image 3 gives "Paint_Images_3.png". The global is read at each call, so it must hold the
// new pick before ChangeBG() runs.
std::string Paint_Images::pictureFile() const {
    char name[40];
    std::snprintf(name, sizeof name, "Paint_Images_%d.png", Select_Image);
    return name;
}

bool Paint_Images::init() {
    // 1
    if (!Layer::init()) return false;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    // 2
    Which_Level = 11;
    currentTab = PencilTab;
    currentPage = 1;
    // 2 makes moves draw strokes, 1 makes a release pour a fill, and 100, set by the sticker tab,
    // does neither.
    Selected_Section = 2;
    selectedPot = 2;
    selectedPencil = 3;
    paintSoundReady = true;
    demoClass::setMultiTouchOn(true);
    nextStickerTag = FirstStickerTag;
    stickerCount = 0;
    touches.clear();
    touches.reserve(10);
    const float u = designFactorUniform();
    // 3
    if (ParticleSetup* particle = ParticleSetup::create()) {
        addChild(particle, 500);
        Paint_Image_Particle = particle;
        // The shell holds the burst by a weak pointer; being a child of this layer is what keeps
        // it alive.
        stickerBurst = particle;
    }
    // 4
    const std::string picture = pictureFile();
    pictureSprite = PaintToolShell::part(picture);
    pictureSprite->setPosition(designPoint(384, 512));
    addChild(pictureSprite.get(), 0);
    // 5
    if (SettingPanel* panel = SettingPanel::create()) {
        addChild(panel, 1000);
        panel->setSettingPanel(true, true, 2);
        PaintImage_Setting = panel;
        engine::MenuItemImage* gear = panel->settingButtons[0];
        if (gear && panel->nextButton)  // under the gear, clear of the fan
            panel->nextButton->setPosition(gear->getPositionX(),
                                           gear->getPositionY() - gear->boundingBox().size.height);
    }
    // 6
    canvas = RefPtr<SpriteFloodFill>(SpriteFloodFill::create());
    // The studio still opens without a canvas, which is why each later use of it tests for null.
    if (canvas) {
        canvas->createTexture(Sprite::create(picture), picture.c_str());
        canvas->Change_Texture(picture.c_str());
        canvas->setAnchorPoint({0, 0});
        addChild(canvas.get(), 0);
        canvas->setPosition(designPoint(0, -92));
        canvas->setTouchEnabled(false);  // the studio hands it its touches
    } else {
        engine::log("Paint_Images: no canvas, the picture cannot be coloured");
    }
    // 7, 8 (and the close-mode button and dialog of 9)
    if (!buildShell(studioLayout(), this, Point(695, 840))) return false;
    // 9
    cameraButton = placed("p11_Camera.png", {40, 880}, 0.5f * u);
    addChild(cameraButton.get(), 100);
    captureBackdrop = placed("Paint_CaptureComplete_PopupBg.png", {384, 512}, 1.2f);
    // Visible just while AfterFrame() renders it behind the photo frame.
    captureBackdrop->setVisible(false);
    addChild(captureBackdrop.get(), 5000);
    captureDimmer = placed("Complete_PopupBg.png", {384, 512}, 1.2f);
    captureDimmer->setScale(0);
    addChild(captureDimmer.get(), 10000, 10);
    // Scale 0 hides the frame until a photo is ready and also keeps its close button from taking a
    // tap.
    photoFrame = placed("p11_Caspture_Frame.png", {384, 512}, 0);
    addChild(photoFrame.get(), 10000);
    framedPicture = PaintToolShell::part("Paint_Images_1.png");
    // Children of the frame stand in the frame's own coordinates, so their positions do not go
    // through designPoint().
    framedPicture->setPosition(379, 544);
    framedPicture->setScale(0.9f, 0.76f);
    photoFrame->addChild(framedPicture.get(), -1);
    if (Sprite* title = Sprite::create("main_title.png")) {
        title->setPosition(370, 139);
        photoFrame->addChild(title);
    }
    frameCloseButton = PaintToolShell::part("Paint_Close.png");
    frameCloseButton->setPosition(718, 976);
    photoFrame->addChild(frameCloseButton.get(), 5000);
    cameraFlash = placed("Paint_CaptureComplete_PopupBg.png", {384, 512}, 1.2f);
    cameraFlash->setOpacity(0);
    addChild(cameraFlash.get(), 5000);
    closeMode = 1;
    // 10
    Pancil_effect();
    // 11
    isPaintImage = true;
    scheduleOnce(
        "Open_DesignView", [this](float) { Open_DesignView(); }, 0.5f);
    // 12
    GoogleAnalytics::sendScreen("morrowvale_Paint_Images");
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    // The back key stays off for the first 3.0 s; keyPadTouch() then turns it on.
    setKeypadEnabled(false);
    scheduleOnce(
        "keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);
    return true;
}

void Paint_Images::onExit() {
    // The studio's modal flags and multi-touch live only as long as it does.
    ISCapture = false;
    Allow_DeletImag = false;
    demoClass::setMultiTouchOn(false);
    GameLayer::onExit();
}

void Paint_Images::keyPadTouch() { setKeypadEnabled(true); }

void Paint_Images::Open_DesignView() {
    // A sticker still held would otherwise stay held under the chooser, because ccTouchesEnded()
    // returns early while the flag is set.
    dropHold();
    if (Design_PopUp* chooser = Design_PopUp::create()) {
        addChild(chooser, 2000);
    } else {
        engine::log("Paint_Images: the picture chooser could not be made");
        // With no chooser to close, the flag has to come down here or the studio would go on
        // ignoring touches.
        isPaintImage = false;
    }
}

void Paint_Images::CametaBTN_Hide() { cameraButton->setVisible(false); }
void Paint_Images::CametaBTN_Show() { cameraButton->setVisible(true); }

// Pencil 1 gives a new random colour at each call. As ccTouchesMoved() asks on every move, one
// stroke changes colour along its way.
engine::Color4B Paint_Images::brushColour(bool moving) const {
    if (selectedPencil == 1) {
        // Each channel lies between 50 and 250: a random 401 leaves 200 after the modulo and gives
        // 250.
        const auto channel = [] { return static_cast<uint8_t>(50 + engine::random32() % 201); };
        const uint8_t r = channel(), g = channel(), b = channel();
        return {r, g, b, 255};
    }
    if (moving && selectedPencil == 2) return {255, 255, 255, 255};
    const engine::Color3B c = paletteColor(selectedPencil);
    return {c.r, c.g, c.b, 255};
}

// One swing takes 2.0 s and repeats without end, so it lasts until the pot's actions are stopped,
// as Pad_ColorEffect() does for the pots not selected.
void Paint_Images::wobble(engine::Node* pot) {
    pot->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::RotateTo::create(1.0f, -10), engine::RotateTo::create(1.0f, 0))));
}

void Paint_Images::afterLayerMethod() {
    if (currentTab == PotTab) wobble(pots[selectedPot].get());
}

void Paint_Images::Pad_ColorEffect() {
    for (int i = 1; i <= PotCount; ++i) {
        if (i == selectedPot) continue;
        pots[i]->stopAllActions();
        // Stopping an action leaves the pot at whatever angle it had reached, so it is set upright
        // by hand.
        pots[i]->setRotation(0);
    }
    wobble(pots[selectedPot].get());
}

// --- touches

void Paint_Images::ccTouchesBegan(const std::vector<engine::Touch*>& set) {
    if (set.empty() || !set.front()) return;
    const Point world = set.front()->getLocation();
    touchPoint = convertToNodeSpace(world);
    // Worked out before any early return and kept for the whole touch, so moves and the release
    // judge it by where it began, not by where the finger is now.
    touchOnControl_ = onShellControl(world) || hit(cameraButton.get(), world);
    if (isPaintImage) return;
    if (ISCapture) {
        if (hit(frameCloseButton.get(), world)) {
            Tap_SND();
            // Touches stay off until Close_Frame() turns them on again, so a second tap cannot
            // land during the 0.5 s wait.
            setTouchEnabled(false);
            scheduleOnce(
                "Close_Frame", [this](float) { Close_Frame(); }, 0.5f);
        }
        return;
    }
    if (Allow_DeletImag) {
        // A dialog that is still moving takes no answer. The yes answer starts an action on the
        // dialog itself, so a second tap during it is ignored.
        if (idle(clearDialog.get())) {
            auto answer = [&](engine::Sprite* button) {
                Tap_SND();
                engine::Audio::instance().playEffect("PopUp Window Exit.mp3");
                dimmer->setPosition(kParked);
                squash(button);
            };
            if (hit(noButton.get(), world)) {
                answer(noButton.get());
                scheduleOnce(
                    "Hide_PopUp", [this](float) { Hide_PopUp(); }, 0.2f);
            } else if (hit(yesButton.get(), world)) {
                answer(yesButton.get());
                // The wait of 0.2 s and the shrink of 0.5 s end together with the 0.7 s timer
                // below, so the modal flag stays up until the dialog is gone.
                clearDialog->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                                engine::ScaleTo::create(0.5f, 0.0f)));
                scheduleOnce(
                    "ClearAll", [this](float) { ClearAll(); }, 0.7f);
            }
        }
    } else {
        pressTool(set, world);
    }
    // Runs after pressTool(), which may just have switched the section, and before the canvas gets
    // the touch, so the press already uses the right colour. The modal test below also sees a
    // state that this very press opened.
    if (Selected_Section == 2 && canvas) canvas->change_color(brushColour(false));
    if (canvas && !touchOnControl_ && !modal()) canvas->ccTouchesBegan(set);
}

void Paint_Images::pressTool(const std::vector<engine::Touch*>& set, Point world) {
    const float u = designFactorUniform();
    // A button takes a tap when it is under the finger, has no press effect running and the trays
    // are not in their 1.0 s lock.
    auto ready = [&](const RefPtr<Sprite>& b) { return hit(b.get(), world) && idle(b.get()) && !trayLocked; };
    // Tool buttons, camera and clear all: the first hit ends the chain.
    for (int tab = PencilTab; tab <= StickerTab; ++tab) {
        // Tabs count from 1 and the buttons from 0, so the pencil tab is toolButtons[0].
        if (!ready(toolButtons[tab - 1])) continue;
        Tap_SND();
        pressEffect(toolButtons[tab - 1].get(), u);
        // Must be set before LayerMethod(), which shows the tray of currentTab.
        currentTab = tab;
        engine::log("main selected Tool====%d", tab);
        LayerMethod();
        lockTrays();
        Selected_Section = tab == PencilTab ? 2 : tab == PotTab ? 1 : 100;
        return;
    }
    if (ready(toolButtons[3])) {
        Tap_SND();
        // The flag blocks further touches while the press effect plays; the chooser opens after
        // 0.4 s, just as the effect's two halves of 0.2 s end.
        isPaintImage = true;
        dropHold();
        pressEffect(toolButtons[3].get(), u);
        scheduleOnce(
            "Open_DesignView", [this](float) { Open_DesignView(); }, 0.4f);
        return;
    }
    // Unlike the tool buttons, the camera does not wait for the tray lock, only for its own press
    // effect.
    if (hit(cameraButton.get(), world) && idle(cameraButton.get())) {
        takePhoto();
        return;
    }
    if (ready(toolButtons[4])) {
        Tap_SND();
        Allow_DeletImag = true;
        showClearDialog(1.0f, true);
        pressEffect(toolButtons[4].get(), u);
        return;
    }
    // Then the close-mode button, else the close test; then the pick-up.
    bool closed = false;
    if (hit(closeModeButton.get(), world)) {
        Tap_SND();
        if (closeMode == 1) {
            ShowCloseButton();
            closeModeButton->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.2f, 0.9f * u),
                engine::ScaleTo::create(0.2f, 1.2f * designFactorX(), 1.0f * designFactorY())));
        } else {
            HideCloseButton();
        }
    } else if (closeMode == 2) {
        closed = closeStickerAt(world);
    }
    // A press that has closed a sticker must not also pick one up.
    if (!closed && currentTab == StickerTab && !trayLocked) {
        // The ids of all fingers in this press go along, because the shell keeps track of which
        // fingers hold a sticker.
        std::vector<int> ids;
        for (engine::Touch* t : set)
            if (t) ids.push_back(t->getID());
        pickUpSticker(world, ids);
    }
}

void Paint_Images::ccTouchesMoved(const std::vector<engine::Touch*>& set) {
    if (set.empty() || !set.front()) return;
    const Point world = set.front()->getLocation();
    touchPoint = convertToNodeSpace(world);
    if (modal()) return;
    SettingPanel* fan = PaintImage_Setting.get();
    if (Selected_Section == 2) {
        // Pencil 2 starts dimmed and ClearAll() dims it again, and a tap selects it only at
        // opacity 255. The eraser thus becomes available with the first brush move.
        pencils[2]->setOpacity(255);
        // The fan is out of the way during a stroke; the ended and cancelled handlers bring it
        // back.
        if (fan) fan->HideSettingPanel();
        startPaintSound();
        if (canvas) {
            canvas->change_color(brushColour(true));
            if (!touchOnControl_) canvas->ccTouchesMoved(set);
        }
    }
    if (currentTab == StickerTab && stickerHeld) {
        if (fan) fan->HideSettingPanel();
        if (set.size() == 2 && set[1]) {
            // A drag needs a count of 1, so once a pinch has begun, the finger that remains does
            // not pull the sticker along.
            touchCount = 2;
            pinchSticker(set[0]->getLocation(), set[1]->getLocation(), set[0]->getPreviousLocation(),
                         set[1]->getPreviousLocation());
        } else if (touchCount == 1) {
            engine::log("CapTouch====%d", static_cast<int>(set.size()));
            dragSticker(world);
        }
    }
}

void Paint_Images::ccTouchesEnded(const std::vector<engine::Touch*>& set) {
    if (set.empty() || !set.front()) return;
    const Point world = set.front()->getLocation();
    touchPoint = convertToNodeSpace(world);
    engine::log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
    if (modal()) return;
    if (SettingPanel* fan = PaintImage_Setting.get()) fan->ShowSettingPanel();
    stopPaintSound();
    // The canvas gets the end of the stroke before any button is tested, because the branches
    // below return early.
    if (canvas && !touchOnControl_) canvas->ccTouchesEnded(set);
    const float u = designFactorUniform();

    // An arrow that is not at full opacity takes no tap.
    auto arrow = [&](const RefPtr<Sprite>& b) {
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
    if (currentTab == PencilTab) {
        for (int i = 3; i <= PencilCount; ++i) {
            if (!hit(pencils[i].get(), world)) continue;
            Tap_SND();
            Eraser_On = false;
            // Set before Pancil_effect(), which sizes the pencils by it: with 7 chosen, pencil 7
            // gets the big image and the rest of 3 to 20 the small one. With 1 or 2 chosen, all of
            // those are small.
            selectedPencil = i;
            Pancil_effect();
            return;
        }
        if (hit(pencils[1].get(), world) && pencils[1]->getOpacity() == 255) {
            pressEffect(pencils[1].get(), u);
            selectedPencil = 1;
            Pancil_effect();
            Eraser_On = false;
            return;
        }
        if (hit(pencils[2].get(), world) && pencils[2]->getOpacity() == 255) {
            pressEffect(pencils[2].get(), u);
            selectedPencil = 2;
            Eraser_On = true;
            Pancil_effect();
            return;
        }
    } else if (currentTab == PotTab) {
        for (int n = 1; n <= PotCount; ++n) {
            if (!hit(pots[n].get(), world)) continue;
            if (n == 1) {
                // The eraser pot: the earlier pot stays selected and keeps wobbling.
                Selected_Section = 2;
                Eraser_On = true;
                pressEffect(pots[1].get(), u);
            } else {
                Selected_Section = 1;
                Tap_SND();
                pressEffect(pots[n].get(), u);
                // Set before Pad_ColorEffect(), which stops the actions of every other pot; this
                // one is skipped, so the press effect just started plays on.
                selectedPot = n;
                Pad_ColorEffect();
                Eraser_On = false;
            }
            return;
        }
    } else if (currentTab == StickerTab) {
        for (int n = 1; n <= StickerButtonCount; ++n)
            if (hit(stickerButtons[n].get(), world)) addSticker(n, touchPoint);
        engine::log("Clip Art Count==%d", nextStickerTag);
    }
    if (currentTab == StickerTab && stickerHeld) {
        // Letting go of a sticker ends the touch here, before the fill below is considered.
        releaseSticker();
        return;
    }
    // A fill needs a touch that both began off the controls and ended off the tool bar and trays.
    if (onToolBarOrTray(world) || touchOnControl_) return;
    if (Selected_Section == 1 && canvas) {
        Tap_SND();
        // Pot 1 is never stored in selectedPot by the tap handling, so the fill colour comes from
        // pots 2 to 20.
        const engine::Color3B c = paletteColor(selectedPot);
        canvas->fillFromPoint(world, {c.r, c.g, c.b, 255});
    }
}

void Paint_Images::ccTouchesCancelled(const std::vector<engine::Touch*>&) {
    // As an ended touch for the hold, the fan and the sound; no button acts.
    if (stickerHeld) releaseSticker();
    if (SettingPanel* fan = PaintImage_Setting.get()) fan->ShowSettingPanel();
    stopPaintSound();
}

// --- camera

void Paint_Images::takePhoto() {
    const float u = designFactorUniform();
    Tap_SND();
    ISCapture = true;
    dropHold();
    // Touches stay off until Open_CaptureImg() has put the frame up.
    setTouchEnabled(false);
    cameraButton->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.4f * u),
                                                     engine::ScaleTo::create(0.2f, 0.5f * u)));

    // The photo is written under the same file name each time. Without emptying the cache, loading
    // that path later could return the previous photo.
    engine::TextureCache::getInstance().removeAllTextures();
    // The target covers the whole design area in screen size: with both factors at 1.5 it is 1152
    // by 1536.
    engine::RenderTexture* shot = engine::RenderTexture::create(static_cast<int>(768 * designFactorX()),
                                                                static_cast<int>(1024 * designFactorY()));
    if (shot) {
        shot->begin();
        // Only the picture and the canvas are drawn, so stickers, trays and buttons do not appear
        // in the photo.
        shot->visitNode(pictureSprite.get());
        if (canvas) shot->visitNode(canvas.get());
        shot->end();
        if (!shot->saveToFile(kSavedImage, false))
            engine::log("Paint_Images: the camera picture was not written");
    }
    savedImagePath = engine::FileUtils::getInstance()->getWritablePath() + kSavedImage;
    engine::log("File Path is safgaer::%s", savedImagePath.c_str());

    // The flash waits 0.2 s, rises for 0.5 s and falls for 0.3 s, so it is over at 1.0 s, when the
    // frame opens.
    flashCamera(cameraFlash.get());
    scheduleOnce(
        "Open_CaptureImg", [this](float) { Open_CaptureImg(); }, 1.0f);
}

void Paint_Images::Open_CaptureImg() {
    captureDimmer->setPosition(designPoint(384, 512));
    captureDimmer->setScale(1.2f);
    savedImagePath = engine::FileUtils::getInstance()->getWritablePath() + kSavedImage;
    engine::log("File Path is safgaer::%s", savedImagePath.c_str());
    engine::Texture2D* photo = engine::TextureCache::getInstance().addImage(savedImagePath);
    framedPicture->setTexture(photo);
    // The sprite was made from another image, so its rectangle must be set to the photo's full
    // size or it would show a cut of the old size.
    framedPicture->setTextureRect(engine::Rect(Point(0, 0), photo->getContentSize()));
    // Close_Frame() slides the frame 1000 design units to the right, so it has to be centred again
    // for each photo.
    photoFrame->setPosition(designPoint(384, 512));
    photoFrame->stopAllActions();
    // The pop, the shrink with its tilt and the pause take 0.5 s each, so AfterFrame() runs 1.5 s
    // after the frame starts to open.
    photoFrame->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.0f)),
        engine::Spawn::create(engine::ScaleTo::create(0.5f, 0.8f), engine::RotateTo::create(0.5f, -10)),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { AfterFrame(); })));
    // The close button works from here on, even before AfterFrame(); closing early stops the
    // sequence and with it the save.
    setTouchEnabled(true);
}

void Paint_Images::AfterFrame() {
    engine::TextureCache::getInstance().removeAllTextures();
    engine::RenderTexture* framed = engine::RenderTexture::create(static_cast<int>(768 * designFactorX()),
                                                                  static_cast<int>(1024 * designFactorY()));
    // Leaves before anything is changed, so there is nothing to put back.
    if (!framed) {
        engine::log("Paint_Images: no picture for the framed photo");
        return;
    }
    // For the saved picture the frame stands upright on its backdrop without the close button. All
    // three changes are undone in this same call, and -10 is the angle at which the opening
    // sequence left the frame.
    captureBackdrop->setVisible(true);
    photoFrame->setRotation(0);
    frameCloseButton->setVisible(false);
    framed->begin();
    framed->visitNode(captureBackdrop.get());
    framed->visitNode(photoFrame.get());
    framed->end();
    photoFrame->setRotation(-10);
    captureBackdrop->setVisible(false);
    frameCloseButton->setVisible(true);
    // Only a picture that was written goes to the gallery.
    if (framed->saveToFile(kSavedImage, false))
        demoClass::saveToGallry(kSavedImage);
    else
        engine::log("Paint_Images: the framed photo was not written, nothing goes to the gallery");
}

void Paint_Images::Close_Frame() {
    // A photo still on its way neither shows nor reaches the gallery.
    unschedule("Open_CaptureImg");
    // The back key can close the frame while a tap's 0.5 s timer is still running; without this
    // the frame would be moved a second time.
    unschedule("Close_Frame");
    photoFrame->stopAllActions();
    ISCapture = false;
    Allow_DeletImag = false;
    // Undoes the switch-off made by takePhoto() or by the tap on the close button, whichever led
    // here.
    setTouchEnabled(true);
    captureDimmer->setPosition(kParked);
    captureDimmer->setScale(0);
    photoFrame->runAction(engine::MoveBy::create(0.2f, Point(1000 * designFactorX(), 0)));
}

// --- clear all and a new picture

void Paint_Images::Hide_PopUp() {
    Allow_DeletImag = false;
    hideClearDialog();
}

void Paint_Images::ClearAll() {
    removeAllStickers();
    closeModeButton->setVisible(false);
    // 180 is below the 255 a tap needs, so the eraser cannot be chosen again until the next brush
    // move lights it.
    pencils[2]->setOpacity(180);
    if (canvas) canvas->clearTexture();
    engine::Audio::instance().playEffect("delete tap.mp3");
    Allow_DeletImag = false;
    Pancil_effect();
}

// Stickers and colours belong to the old picture and go first. The picture sprite is loaded anew
// in place, so it keeps its spot in the tree, and the canvas gets the same file so that its
// outlines match.
void Paint_Images::ChangeBG() {
    removeAllStickers();
    closeModeButton->setVisible(false);
    const std::string picture = pictureFile();
    pictureSprite->initWithFile(picture);
    if (canvas) {
        canvas->clearTexture();
        canvas->createTexture(Sprite::create(picture), picture.c_str());
        canvas->Change_Texture(picture.c_str());
    }
}

// Closes the innermost state first: the dialog, then the photo, and leaves for the level map when
// neither is open. For a photo it acts at once, even during the flash when touches are off.
void Paint_Images::keyBackClicked() {
    if (isPaintImage) return;  // the chooser closes itself
    if (Allow_DeletImag) {
        Hide_PopUp();
        return;
    }
    if (ISCapture) {
        ISCapture = false;
        Close_Frame();
        return;
    }
    PlaceholderLevel::leaveForLevelMap(this);
}
