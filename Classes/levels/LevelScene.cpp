/*
 * Runs the shared life of a level scene, from opening through dragging tools and crediting tasks
 * to the ending or the way back to the map. A level calls beginOpening, builds its nodes, then
 * calls finishOpening, which clears its row of Treatment_Donetool and lets touches in. Touch
 * handlers store touchPoint and offer it to the hooks in turn; a taken tool lives in selectedTool_
 * until dropTool, flyHome or a clearing call. Credits go into the row through markDone, and
 * Appreciation_Vocal checks it and starts the completion once all five are set.
 */
#include "levels/LevelScene.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <cstdio>

#include "kit/EntryEffects.h"
#include "kit/GoogleAnalytics.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"
#include "kit/Treatment_Bord.h"
#include "kit/demoClass.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"

using namespace engine;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

Rect designRect(const Rect& r) {
    const float fx = designFactorX(), fy = designFactorY();
    return {r.origin.x * fx, r.origin.y * fy, r.size.width * fx, r.size.height * fy};
}

// The done table is used for levels 0 to 14. A level outside that range can credit no task, so its
// completion does not start.
bool rowInRange(int level) { return level >= 0 && level < 15; }
}  // namespace

// The position follows both screen axes in either case; perAxis decides only whether the picture
// stretches with them or keeps its proportions. The result is null when the image gives no sprite,
// and then nothing is added to the parent.
Sprite* LevelScene::placeSprite(const std::string& image, Point designPos, bool perAxis, Node* parent,
                                int z) {
    Sprite* sprite = Sprite::create(image);
    if (!sprite) return nullptr;
    sprite->setPosition(designPoint(designPos.x, designPos.y));
    if (perAxis)
        sprite->setScale(designFactorX(), designFactorY());
    else
        sprite->setScale(designFactorUniform());
    if (parent) parent->addChild(sprite, z);
    return sprite;
}

// --- the opening

bool LevelScene::beginOpening(const LevelValues& values) {
    if (!Layer::init()) return false;
    // Copied before anything else because the steps below read it. The copy holds the same
    // pointers, so the strings and globals they name must outlive the scene.
    values_ = values;
    setTouchEnabled(false);
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    if (!values_.kitLayersAfterVoice) addKitLayers();

    GoogleAnalytics::sendScreen(std::string("morrowvale_") + values_.analyticsName);
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);

    setKeypadEnabled(false);
    scheduleOnce("keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);

    if (values_.startVoice) play(values_.startVoice);
    if (values_.kitLayersAfterVoice) addKitLayers();
    return true;
}

void LevelScene::addKitLayers() {
    HintAnimation* hint = HintAnimation::create();
    ParticleSetup* particles = ParticleSetup::create();
    if (values_.kitLayersAfterVoice) {
        addChild(particles, values_.particleZ);
        addChild(hint, values_.hintZ);
    } else {
        addChild(hint, values_.hintZ);
        addChild(particles, values_.particleZ);
    }
    hint_ = hint;
    // The global and the member refer to the same node through weak pointers; the node itself is
    // held as a child of this layer.
    if (values_.hintGlobal) *values_.hintGlobal = hint;
    particles_ = particles;
    if (values_.particleGlobal) *values_.particleGlobal = particles;

    SettingPanel* settings = SettingPanel::create();
    addChild(settings, values_.settingsZ);
    settings->setSettingPanel(true, true, values_.settingsDirection);
    // Scaling to 0 hides the button but leaves it in the fan, so the panel's own pointer to it
    // stays usable.
    if (!values_.withPrevious && settings->previousButton) settings->previousButton->setScale(0);
    settings_ = settings;
    if (values_.settingsGlobal) *values_.settingsGlobal = settings;
}

void LevelScene::buildBackground(const char* image) {
    Sprite* bg = placeSprite(image, {384, 512}, true, this, 0);
    background_ = bg;
    if (values_.backgroundSound)
        bg->runAction(Sequence::create(DelayTime::create(1.0f), SoundAction::create(values_.backgroundSound, 0.45f),
                                       nullptr));
}

void LevelScene::buildPanel() {
    Sprite* panel = placeSprite(values_.panelImage, parkingPoint(), true, this, 0);
    // placeSprite multiplied the parking point by the design factors; at a factor of 0.5 the panel
    // would wait at 5000. Setting it again gives exactly (10000, 10000).
    panel->setPosition(parkingPoint());
    panel_ = panel;
    for (int i = 0; i < ToolCount; ++i) {
        // placeSprite takes a std::string, which must not be built from a null pointer, so an icon
        // without an image name gets a substitute.
        const char* image = values_.iconImages[i] ? values_.iconImages[i] : "";
        Sprite* icon = placeSprite(image, parkingPoint(), false, this, 0);
        icon->setPosition(parkingPoint());
        icons_[i] = icon;
    }
}

void LevelScene::buildBoardButton(bool placed) {
    Sprite* button =
        placeSprite("treatment_boardTool.png", values_.boardButtonPlace, false, this, values_.boardButtonZ);
    button->setFlipX(true);
    if (!placed) button->setPosition(parkingPoint());
    boardButton_ = button;
}

void LevelScene::finishOpening() {
    // allTasksDone and the board read the row of Which_Level, while markDone and isDone use
    // values_.level. Credits show up and count only while the two are equal.
    Which_Level = values_.level;
    // Credits from an earlier visit would otherwise count at once. Column 0 is left alone, and
    // column 6 is cleared although the completion looks at 1 to 5 only.
    if (rowInRange(values_.level))
        for (int column = 1; column <= 6; ++column) Treatment_Donetool[values_.level][column] = 0;
    selectedTool_ = -1;
    lockTouch(values_.firstTouch);
}

// --- the touch lock and the back key

void LevelScene::Set_touch() { setTouchEnabled(true); }

void LevelScene::keyPadTouch() { setKeypadEnabled(true); }

void LevelScene::lockTouch(float seconds) {
    setTouchEnabled(false);
    scheduleOnce(
        "Set_touch", [this](float) { Set_touch(); }, seconds);
}

// --- the panel

Sprite* LevelScene::toolIcon(int i) const { return i >= 0 && i < ToolCount ? icons_[i].get() : nullptr; }

// Icons run downwards: with the default base and step, icon 0 is at y = 800 and icon 4 at 800 - 4
// * 153 = 188. The result is in design units, so callers pass it through designPoint.
Point LevelScene::panelPlace(int i) const {
    return values_.panelBase - Point(0, values_.iconStep * static_cast<float>(i));
}

void LevelScene::Panel_Object_Comes() {
    if (Sprite* p = panel()) {
        p->setPosition(designPoint(values_.panelPlace.x, values_.panelPlace.y));
        EntryEffects::EntryAction(p, 0.8f, FromLeft);
    }
    play("Panel Entry.mp3");
    // The sound steps take 0.14 s each, so the five plays follow one another from 0.5 s to 1.2 s.
    if (Sprite* bg = background())
        bg->runAction(Sequence::create(DelayTime::create(0.5f),
                                       Repeat::create(SoundAction::create("Tool entry.mp3", 0.14f), 5),
                                       nullptr));
    for (int i = 0; i < ToolCount; ++i) {
        Sprite* icon = toolIcon(i);
        if (!icon) continue;
        const Point place = panelPlace(i);
        icon->setPosition(designPoint(place.x, place.y));
        // The first number grows by 0.5 per icon, from 0.4 for icon 0 to 2.4 for icon 4, which
        // staggers the entries.
        EntryEffects::EntryAction(icon, 0.4f + 0.5f * static_cast<float>(i), 0.5f, FromLeft);
    }
}

// --- the drag protocol

bool LevelScene::readTouch(const std::vector<Touch*>& touches) {
    // On false touchPoint keeps its last value, so callers must return instead of using it.
    if (touches.empty() || !touches.front()) return false;
    const Point gl = Director::getInstance()->convertToGL(touches.front()->getLocationInView());
    touchPoint = convertToNodeSpace(gl);
    return true;
}

bool LevelScene::toolTakable(int i) const {
    Sprite* icon = toolIcon(i);
    // An icon sliding in or flying home runs an action, so by default it cannot be grabbed until
    // it has come to rest.
    return icon && icon->getNumberOfRunningActions() == 0;
}

int LevelScene::toolUnder(Point p) const {
    for (int i = 0; i < ToolCount; ++i) {
        Sprite* icon = toolIcon(i);
        // Icons are children of this layer, so their boxes and the touch point share one space.
        // Where two boxes overlap, the lower index wins.
        if (icon && icon->boundingBox().containsPoint(p) && toolTakable(i)) return i;
    }
    return -1;
}

void LevelScene::takeTool(int i, bool lift, bool silent) {
    Sprite* icon = toolIcon(i);
    if (!icon) return;
    if (!silent) play("tap button_phase1.mp3");
    // The default toolTakable keeps moving icons away from here; this branch serves levels that
    // override it or call takeTool directly.
    if (icon->getNumberOfRunningActions() > 0) {
        // Still sliding in or on its way back: its panel place is home.
        icon->stopAllActions();
        icon->setAnchorPoint({0.5f, 0.5f});
        const Point place = panelPlace(i);
        icon->setPosition(designPoint(place.x, place.y));
        icon->setScale(designFactorUniform());
    }
    // Read after the reset above and before the lift below. Taken later, home would be the
    // finger's position and flyHome would send the icon there.
    homePoint_ = icon->getPosition();
    if (lift) icon->setPosition(touchPoint + designPoint(20, 30));
    // Above the resting order of 0 or 1, so the dragged tool is drawn over the other icons.
    reorderChild(icon, 10);
    selectedTool_ = i;
}

void LevelScene::followFinger(Point offset) {
    // With nothing selected the index is -1, toolIcon gives null and only the fan is hidden.
    if (Sprite* icon = toolIcon(selectedTool_))
        icon->setPosition(touchPoint + designPoint(offset.x, offset.y));
    if (SettingPanel* s = settings()) s->HideSettingPanel();
}

bool LevelScene::onTarget() const {
    Sprite* icon = toolIcon(selectedTool_);
    // Overlap is enough, the icon need not lie inside. The target is kept in design units and
    // scaled here, so setTarget must be given unscaled numbers.
    return icon && icon->boundingBox().intersectsRect(designRect(targetRect_));
}

// The icon stays where it was released; moving or parking it is up to the level. A caller that
// still needs the tool's index must read it before this call, since the selection is cleared here.
void LevelScene::dropTool(float lock) {
    lockTouch(lock);
    play("put sound_phase1.mp3");
    if (SettingPanel* s = settings()) s->ShowSettingPanel();
    if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
    if (Sprite* icon = toolIcon(selectedTool_)) reorderChild(icon, 1);
    selectedTool_ = -1;
}

void LevelScene::flyHome(float lock) {
    if (SettingPanel* s = settings()) s->ShowSettingPanel();
    if (Sprite* icon = toolIcon(selectedTool_)) {
        // For these 0.3 s the icon counts as busy, so the default toolTakable refuses it until it
        // is home.
        icon->runAction(MoveTo::create(0.3f, homePoint_));
        reorderChild(icon, 1);
    }
    selectedTool_ = -1;
    lockTouch(lock);
    play("Tool entry.mp3");
    if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
}

bool LevelScene::toolBegan(int i) {
    takeTool(i, true);
    return true;
}

void LevelScene::ccTouchesBegan(const std::vector<Touch*>& touches) {
    // touchPoint is updated even when the guard then refuses the touch.
    if (!readTouch(touches) || touchGuarded()) return;
    if (layerBegan(touchPoint)) return;
    if (propBegan(touchPoint)) return;
    const int i = toolUnder(touchPoint);
    // A toolBegan that returns false lets the touch fall through to the board button.
    if (i >= 0 && toolBegan(i)) return;
    boardButtonBegan(touchPoint);
}

void LevelScene::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (!readTouch(touches) || touchGuarded()) return;
    touchMoved();
}

void LevelScene::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (!readTouch(touches)) return;
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
    if (touchGuarded()) return;
    touchEnded();
}

void LevelScene::ccTouchesCancelled(const std::vector<Touch*>& touches) { ccTouchesEnded(touches); }

// --- credits and the completion

bool LevelScene::isDone(int task) const {
    return rowInRange(values_.level) && task >= 1 && task <= 5 &&
           Treatment_Donetool[values_.level][task] == 1;
}

// Only the value 1 counts as done, and columns 0 and 6 play no part.
bool LevelScene::allTasksDone() const {
    if (!rowInRange(Which_Level)) return false;
    for (int task = 1; task <= 5; ++task)
        if (Treatment_Donetool[Which_Level][task] != 1) return false;
    return true;
}

bool LevelScene::markDone(int task) {
    if (!rowInRange(values_.level) || task < 1 || task > 5) return false;
    // A repeated credit returns false, so a caller can tie its reward to the first time a task is
    // finished.
    if (Treatment_Donetool[values_.level][task] != 0) return false;
    Treatment_Donetool[values_.level][task] = 1;
    return true;
}

void LevelScene::spinBoard(float delay, float turn, float tail) {
    Sprite* button = boardButton();
    if (!button) return;
    std::vector<FiniteTimeAction*> steps;
    // Zero delay and tail add no step. The button refuses taps while the sequence runs, so a tail
    // also prolongs that: delay 0.5, turn 0.8 and tail 0.5 keep it busy for 0.5 + 0.8 + 0.2 + 0.5
    // = 2.0 s.
    if (delay > 0) steps.push_back(DelayTime::create(delay));
    steps.push_back(EaseBackOut::create(RotateBy::create(turn, -360)));
    // Brings the angle back to exactly 0, so that the next spin starts upright.
    steps.push_back(RotateTo::create(0.2f, 0));
    if (tail > 0) steps.push_back(DelayTime::create(tail));
    button->runAction(Sequence::create(steps));
}

void LevelScene::Treatment_Partice() {
    // The level's global comes first; the member is used only when the level names no global. If
    // the chosen layer is gone, there is simply no sparkle.
    ParticleSetup* particles = values_.particleGlobal ? values_.particleGlobal->get() : particles_.get();
    if (!particles) return;
    const Point p = designPoint(values_.boardTwinkle.x, values_.boardTwinkle.y);
    particles->Treatment_1(static_cast<int>(p.x), static_cast<int>(p.y));
}

void LevelScene::sparkleAfter(float delay) {
    if (delay <= 0) {
        sparkleNow();
        return;
    }
    scheduleOnce(
        "Treatment_Partice", [this](float) { Treatment_Partice(); }, delay);
}

void LevelScene::sparkleNow() { Treatment_Partice(); }

void LevelScene::Appreciation_Vocal() {
    char file[64];
    // The remainder is 0 to 8, so the file number runs from 1 to 9.
    std::snprintf(file, sizeof file, "Appreciation_PHASE5_%u.mp3", static_cast<unsigned>(random32() % 9 + 1));
    play(file);
    // completing_ keeps later praise lines from starting the completion a second time. The check
    // happens here and not in markDone, so a level has to call this after its last credit.
    if (allTasksDone() && !completing_) startCompletion();
}

void LevelScene::startCompletion() {
    completing_ = true;
    if (ParticleSetup* p = particles()) p->ResetParticle(true, designPoint(384, 512), 1.5f);
    // Runs before the selection is cleared, so the level can still see which tool is being dragged
    // and put it away.
    endForCompletion();
    selectedTool_ = -1;
    if (Sprite* p = panel()) EntryEffects::EntryAction(p, 0.4f, 0.4f, ToLeft);
    for (int i = 0; i < ToolCount; ++i)
        if (Sprite* icon = toolIcon(i)) EntryEffects::EntryAction(icon, 0.4f, 0.4f, ToLeft);
    if (Sprite* b = boardButton()) EntryEffects::EntryAction(b, 0.4f, 0.4f, ToRight);
    // The delay counts from here, alongside the exits of panel, icons and button, not after them.
    scheduleOnce(
        "Completion_View", [this](float) { Completion_View(); }, values_.endingDelay);
    characterLeaves();
}

void LevelScene::Completion_View() {
    dishLeaves();
    Common_Ending_Story* ending = Common_Ending_Story::create();
    if (!ending) return;
    if (values_.endingGlobal) *values_.endingGlobal = ending;
    addChild(ending, values_.endingZ);
}

// --- the task board

bool LevelScene::boardButtonBegan(Point p) {
    Sprite* button = boardButton();
    if (!button || !button->boundingBox().containsPoint(p)) return false;
    // The spin below lasts 0.8 + 0.2 + 0.5 = 1.5 s, and further taps on the button are ignored for
    // that time.
    if (button->getNumberOfRunningActions() > 0) return false;
    // The board guard of the kitchen; a board still closing keeps isTreatment.
    if (P5_Back_Touch_Manage || isTreatment) return false;
    button->runAction(Sequence::create(EaseBackOut::create(RotateBy::create(0.8f, -360)),
                                       RotateTo::create(0.2f, 0), DelayTime::create(0.5f), nullptr));
    Treatment_Board_done();
    if (values_.boardGuard) *values_.boardGuard = true;
    if (values_.boardLock > 0) lockTouch(values_.boardLock);
    play("P5_tap button.mp3");
    return true;
}

void LevelScene::Treatment_Board_done() {
    if (ParticleSetup* particles =
            values_.particleGlobal ? values_.particleGlobal->get() : particles_.get()) {
        const Point t = designPoint(values_.boardTwinkle.x, values_.boardTwinkle.y);
        particles->Treatment_1(static_cast<int>(t.x), static_cast<int>(t.y));
    }
    Treatment_Bord* board = Treatment_Bord::create();
    if (!board) return;
    if (values_.boardGlobal) *values_.boardGlobal = board;
    board->setAnchorPoint(values_.boardAnchor);
    board->setScale(0);
    // The tag is how keyBackClicked finds the open board.
    addChild(board, values_.boardZ, PopupTag);
    // This scaling lies on top of the board's own. The inner layer has bounced in at about 1.1 s,
    // the outer one grows from 1.0 s to 1.5 s, and the first tick, 0.4 s after the bounce, starts
    // about when the outer one is done.
    board->runAction(
        Sequence::create(DelayTime::create(1.0f), EaseBackOut::create(ScaleTo::create(0.5f, 1)), nullptr));
    // Plays on the background, so it does not depend on the board staying open. The board's init
    // starts the same clip as well; ending this step at 1.5 s stops only its own play.
    if (Sprite* bg = background())
        bg->runAction(Sequence::create(DelayTime::create(1.0f),
                                       SoundAction::create("PopUp Window Entry.mp3", 0.5f), nullptr));
}

// --- the back key

void LevelScene::keyBackClicked() {
    if (IsKeyback) return;
    // One press closes one thing: a tagged pop-up first, then a layer of the level, and only with
    // neither open does the scene leave.
    if (Node* popup = getChildByTag(PopupTag)) {
        if (values_.backCloseSound) play(values_.backCloseSound);
        popup->removeFromParent();
        clearPopupGuards();
        return;
    }
    if (closeInSceneLayer()) return;
    leaveForLevelMap();
}

void LevelScene::leaveForLevelMap() {
    // Through SceneLeave: once, with every action and timer under the scene stopped.
    if (!SceneLeave::start(this)) return;
    unscheduleAllSelectors();
    // Also silences plays whose SoundAction was removed before it could stop them.
    Audio::instance().stopAllEffects();
    // The next scene is built inside the function, when that is called, and it captures nothing
    // from this layer.
    SceneLeave::replace(this, [] { return RoundFadeTransition::create(1.5f, Level_Screen::scene()); });
}
