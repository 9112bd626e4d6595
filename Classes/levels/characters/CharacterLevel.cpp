/*
 * Runs a character level from the table of values in cv_. openCharacterLevel stores the table and
 * clears the level's row of Treatment_Donetool, the build methods make the girl, the panel and the
 * board button, and the touch handlers sort a touch into a tool drag, a scene's own touch or the
 * board. credit marks finished columns; with five marked, group A ends through Treatment_Bord_done
 * and group B through ToolPanel_Out, and both move the tools out before the next layer opens.
 * Named delayed steps go through after, which drops them once the scene is leaving.
 */
#include "levels/characters/CharacterLevel.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>
#include <engine/skeleton/skeleton.h>

#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"
#include "kit/Treatment_Bord.h"
#include "kit/demoClass.h"
#include "levels/characters/PaintedSurface.h"
#include "painting/Pain_View.h"
#include "popups/CharacterSlots.h"
#include "popups/Dress_Up.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"
#include "shell/ShadowedSkeleton.h"

using namespace engine;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }
// Guards the index into Treatment_Donetool: levels 1 to 14 have a row here, while 0 and 15 are
// refused.
bool rowInRange(int level) { return level >= 1 && level < 15; }
}  // namespace

bool CharacterLevel::exiting() const { return SceneLeave::isLeaving(this); }

void CharacterLevel::after(const char* name, float delay, std::function<void()> step) {
    // Leaving is tested twice, here and when the timer fires, because a leave can begin during the
    // delay. The name is also the key by which stopIdle cancels a waiting step.
    if (exiting()) return;
    scheduleOnce(
        name,
        [this, step = std::move(step)](float) {
            if (!exiting()) step();
        },
        delay);
}

void CharacterLevel::logResult(const char* operation) const { log("%s::%s", className(), operation); }

// --- the opening

bool CharacterLevel::openCharacterLevel(const CharacterValues& values) {
    // Copied first, because the building, touch and ending methods read the table from cv_ long
    // after this call.
    cv_ = values;
    const bool a = cv_.group == CharacterGroup::A;
    LevelValues lv;
    lv.level = cv_.level;
    lv.analyticsName = cv_.analyticsName;
    lv.startVoice = nullptr;  // played by finishCharacterOpening, after the scene is built
    lv.settingsDirection = 2;
    lv.hintZ = a ? 2 : 100;
    lv.particleZ = a ? 1000 : 100;
    lv.settingsZ = a ? 1000 : 100;
    lv.particleGlobal = cv_.particles;
    lv.settingsGlobal = cv_.settings;
    lv.hintGlobal = cv_.hints;
    if (!beginOpening(lv)) return false;
    // The character levels take touch from init on.
    setTouchEnabled(true);
    Which_Level = cv_.level;
    // A replayed level starts with nothing done, otherwise allFiveDone could be true before the
    // first tool is used.
    if (rowInRange(cv_.level))
        for (int column = 1; column <= 6; ++column) Treatment_Donetool[cv_.level][column] = 0;
    // The wait before the first tool slides in; ComeTool counts on from here.
    panelDelay = 0.2f;

    // Layers are numbered from 1 but stored at j - 1. The loop starts at 2 because the array
    // itself went to beginOpening for the first one; a count of 3 fills indexes 1 and 2 here.
    for (int j = 2; cv_.particles && j <= cv_.particleCount; ++j)
        if (ParticleSetup* p = ParticleSetup::create()) {
            addChild(p, lv.particleZ);
            cv_.particles[j - 1] = p;
        }
    for (int j = 2; cv_.hints && j <= cv_.hintCount; ++j)
        if (HintAnimation* h = HintAnimation::create()) {
            addChild(h, lv.hintZ);
            cv_.hints[j - 1] = h;
        }
    // The level-complete burst has a layer of its own: a later tool burst
    // on the level's layer cannot replace it.
    if (ParticleSetup* p = ParticleSetup::create()) {
        addChild(p, lv.particleZ);
        completion_ = p;
    }
    return true;
}

void CharacterLevel::finishCharacterOpening() {
    if (cv_.group == CharacterGroup::A) {
        if (cv_.startVoice) play(cv_.startVoice);
    } else if (cv_.startVoice) {
        // The pointer is copied to a local so that the delayed step needs nothing from the level
        // itself.
        const char* voice = cv_.startVoice;
        after("StartPhaseVocal", 0.5f, [voice] { play(voice); });
    }
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
}

void CharacterLevel::onExit() {
    // Nothing of the level's pop-ups outlives it in the globals.
    for (bool* flag : cv_.backFlags)
        if (flag) *flag = false;
    LevelScene::onExit();
}

// --- building

Sprite* CharacterLevel::sprite(const char* image, Point at, bool perAxis, Node* parent, int z) {
    // A table entry without an image is null and is passed on as an empty name.
    return LevelScene::placeSprite(image ? image : "", at, perAxis, parent, z);
}

Sprite* CharacterLevel::hitArea(Point at, float scale, const char* image, bool perAxis) {
    Sprite* s = sprite(image, at, perAxis, this, -10);
    // The scale is multiplied by the same kind of factor that perAxis selects for placing. With
    // factors 2 and 1.5, a scale of 0.5 gives 1 by 0.75 per axis.
    if (s)
        s->setScale(scale * (perAxis ? designFactorX() : designFactorUniform()),
                    scale * (perAxis ? designFactorY() : designFactorUniform()));
    return s;
}

void CharacterLevel::buildGirl() {
    if (!cv_.skeleton) return;
    GameSkeleton* g = createCharacter(cv_.skeleton);
    if (!g) return;
    g->setScale(cv_.skeletonScale * designFactorX(), cv_.skeletonScale * designFactorY());
    g->setPosition(design(cv_.girlAt));
    addChild(g, 1);
    // Track 1 carries the girl's animations throughout: setAnimation, addAnimation and idleTick
    // use the same number and would miss each other on different tracks.
    g->setAnimation(1, cv_.firstAnimation, true);
    girl_ = g;
    // The twin starts with the girl's own skeleton and first animation so that the two move
    // together. It may be null, and the methods below allow for that.
    GameSkeleton* t = addDropShadow(g, cv_.skeleton, cv_.firstAnimation);
    if (t) {
        t->setPosition(cv_.twinOffset);
        t->setOpacity(cv_.twinOpacity);
        twin_ = t;
    }
}

void CharacterLevel::buildPanel() {
    // Icons go back to z 1 after a drag: the panel stays under them.
    Sprite* back = sprite("p3_panel_New.png", {-500, 504}, true, this, 0);
    panelBack_ = back;
    for (int i = 1; i <= ToolCount; ++i) {
        // Each tool is built 200 design units left of its home, where ComeTool fetches it from and
        // OutOf_ScreenTool sends it back to. A home of (100, 700) starts at (-100, 700).
        const Point away = cv_.homes[i] - Point(200, 0);
        // Buttons are stored from index 0 and icons from index 1, so go through toolButton and
        // toolIcon, which take the tool number for both.
        buttons_[i - 1] = sprite("p3_pnl_Button.png", away, false, this, 0);
        icons_[i] = sprite(cv_.icons[i], away, false, this, 1);
    }
    // The pattern tool gets no button of its own. It waits at the parked point until
    // openPatternPaint puts it in the needle's place.
    if (cv_.icons[PatternTool]) {
        Sprite* pattern = sprite(cv_.icons[PatternTool], parked(), false, this, 1);
        // Set again without conversion, so the icon stands at the same raw point as the other
        // parked sprites.
        if (pattern) pattern->setPosition(parked());
        icons_[PatternTool] = pattern;
    }
}

void CharacterLevel::buildBoardButton() {
    const Point at = cv_.group == CharacterGroup::A ? Point(705, 77) : Point(715, 59);
    boardButton_ = sprite("treatment_boardTool.png", at, true, this, 6);
}

// Icons run from 1 to 6, buttons and homes from 1 to 5. A number outside the range gives null or a
// default point, so callers can loop without checking the range themselves.
Sprite* CharacterLevel::toolIcon(int i) const { return i >= 1 && i <= 6 ? icons_[i].get() : nullptr; }
Sprite* CharacterLevel::toolButton(int i) const { return i >= 1 && i <= 5 ? buttons_[i - 1].get() : nullptr; }
Point CharacterLevel::home(int i) const { return i >= 1 && i <= 5 ? cv_.homes[i] : Point(); }
// The level's own global fan wins when the table names one, even if that pointer is empty by now.
SettingPanel* CharacterLevel::fan() const { return cv_.settings ? cv_.settings->get() : settings(); }
HintAnimation* CharacterLevel::hintLayer(int j) const {
    return cv_.hints && j >= 1 && j <= cv_.hintCount ? cv_.hints[j - 1].get() : nullptr;
}
ParticleSetup* CharacterLevel::particleLayer(int j) const {
    return cv_.particles && j >= 1 && j <= cv_.particleCount ? cv_.particles[j - 1].get() : nullptr;
}

// --- the girl

void CharacterLevel::setAnimation(const char* name, bool loop) {
    // Changes go to the girl and the twin alike; changing one alone would let the shadow drift out
    // of step.
    if (GameSkeleton* g = girl()) g->setAnimation(1, name, loop);
    if (GameSkeleton* t = twin()) t->setAnimation(1, name, loop);
}

void CharacterLevel::addAnimation(const char* name, bool loop) {
    if (GameSkeleton* g = girl()) g->addAnimation(1, name, loop, 0);
    if (GameSkeleton* t = twin()) t->addAnimation(1, name, loop, 0);
}

void CharacterLevel::resetPose() {
    if (GameSkeleton* g = girl()) g->setToSetupPose();
    if (GameSkeleton* t = twin()) t->setToSetupPose();
}

void CharacterLevel::showSlot(const std::string& name, bool both) {
    CharacterSlots::show(girl(), name);
    if (both) CharacterSlots::show(twin(), name);
}

void CharacterLevel::hideSlot(const std::string& name, bool both) {
    CharacterSlots::hide(girl(), name);
    if (both) CharacterSlots::hide(twin(), name);
}

void CharacterLevel::setSlotAlpha(const std::string& name, float alpha, bool both) {
    // The twin's place in the list is null unless both is set, and a null is skipped.
    for (GameSkeleton* s : {girl(), both ? twin() : nullptr}) {
        if (!s) continue;
        if (skeleton::Slot* slot = s->findSlot(name)) {
            slot->color.a = alpha;
        } else {
            CharacterSlots::hide(s, name);  // logs the missing slot once
        }
    }
}

void CharacterLevel::idleTick(const IdlePair& pair, bool firstHalf) {
    const IdleHalf& half = firstHalf ? pair.first : pair.second;
    const IdleHalf& other = firstHalf ? pair.second : pair.first;
    // Queue only when nothing waits on track 1 (as the dress-up room does).
    GameSkeleton* g = girl();
    // A next entry means an animation is already queued, so this tick adds none and the queue
    // cannot grow by one every second. With nothing on the track the animation is added at once.
    skeleton::TrackEntry* current = g ? g->getCurrent(1) : nullptr;
    if (!current || !current->getNext()) addAnimation(half.animation, false);
    // The pair is copied because the reference may be gone when the timer fires in a second. The
    // first half schedules the second under the second's name, and the second schedules the first,
    // until stopIdle breaks the chain.
    const IdlePair p = pair;
    const bool next = !firstHalf;
    after(other.op, 1.0f, [this, p, next] { idleTick(p, next); });
}

void CharacterLevel::stopIdle(const IdlePair& pair) {
    // Either half may be the one waiting, so both names are cancelled.
    unschedule(pair.first.op);
    unschedule(pair.second.op);
}

// --- touch

void CharacterLevel::SetTouch() {
    // This often arrives from a timer that endDrag or ComeTool set; a scene that is leaving must
    // not get its touch back.
    if (exiting()) return;
    unlockTouch();
    setTouchEnabled(true);
}

void CharacterLevel::Tap_SND() { play("tap button.mp3"); }
void CharacterLevel::Put_SND() { play("put sound.mp3"); }

bool CharacterLevel::toolPickable(int i) const {
    Sprite* icon = toolIcon(i);
    // A running action means the icon is still sliding or fading in, and picking it then would
    // fight that action.
    return icon && icon->getNumberOfRunningActions() == 0;
}

bool CharacterLevel::meets(const Node* node, const Node* other) {
    return node && other && node->boundingBox().intersectsRect(other->boundingBox());
}

void CharacterLevel::openPatternPaint(PaintedSurface& surface, Sprite* needleInUse, int needle, int pattern) {
    if (exiting()) return;
    surface.tintForOpening(this);
    SetTouch();
    if (Pain_View* popup = Pain_View::create()) addChild(popup, 2000, PopupTag);
    if (needleInUse) {
        // Actions stop before the position is set, or a move still running would carry the needle
        // back on the next frame.
        needleInUse->stopAllActions();
        needleInUse->setPosition(parked());
    }
    if (Sprite* icon = toolIcon(needle)) {
        icon->stopAllActions();
        icon->setPosition(parked());
    }
    if (Sprite* p = toolIcon(pattern)) {
        p->stopAllActions();
        // The action just stopped may have been a fade, which would leave the icon partly
        // transparent.
        p->setOpacity(255);
        p->setPosition(design(home(needle)));
    }
}

void CharacterLevel::hideArrows(int upTo) {
    // A negative limit stands for every hint layer of the level. A limit above the count does no
    // harm, since hintLayer returns null there.
    if (upTo < 0) upTo = cv_.hintCount;
    for (int j = 1; j <= upTo; ++j)
        if (HintAnimation* h = hintLayer(j)) h->Hide_Arrow_hint();
}

void CharacterLevel::endDrag() {
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
    dragging = false;
    hideArrows();
    // The tool's looping sound stops here, so a pickTool that starts one should keep its id in
    // loopId.
    Audio::instance().stopEffect(static_cast<unsigned>(loopId));
    // Touch stays off for half a second so that the dropped tool can travel home before another is
    // picked.
    setTouchEnabled(false);
    after("SetTouch", 0.5f, [this] { SetTouch(); });
    Put_SND();
}

void CharacterLevel::returnTo(Node* inUse, Point to, int icon, float wait) {
    if (inUse) {
        inUse->stopAllActions();
        // The tool in use moves for 0.1 s and then fades for 0.1 s, so it is gone after 0.2 s. A
        // wait of 0.2 lets the panel icon appear just as it vanishes, and until that fade ends
        // toolPickable refuses the icon.
        inUse->runAction(
            Sequence::create(MoveTo::create(0.1f, design(to)), FadeTo::create(0.1f, 0), nullptr));
    }
    if (Sprite* i = toolIcon(icon))
        i->runAction(Sequence::create(DelayTime::create(wait), FadeTo::create(0.1f, 255), nullptr));
}

namespace {
bool anySet(const std::vector<bool*>& flags) {
    for (bool* f : flags)
        if (f && *f) return true;
    return false;
}
}  // namespace

void CharacterLevel::ccTouchesBegan(const std::vector<Touch*>& touches) {
    // readTouch has to succeed before touchPoint is used. A set guard flag blocks new touches
    // while something lies over the level.
    if (exiting() || !readTouch(touches) || anySet(cv_.touchGuards)) return;
    const Point p = touchPoint;
    if (toolsIn && !dragging) {
        // The order decides who gets the touch: tool icons first, then the scene, then the board.
        // The loop goes to 6 to include the pattern icon, which lies outside the five panel tools.
        for (int i = 1; i <= 6; ++i) {
            Sprite* icon = toolIcon(i);
            if (!icon || !icon->boundingBox().containsPoint(p) || !toolPickable(i)) continue;
            if (SettingPanel* f = fan()) f->HideSettingPanel();
            Tap_SND();
            // Both fields are set before pickTool, so the scene's handler already sees the drag
            // and the tool number.
            dragging = true;
            selectedTool = i;
            pickTool(i);
            return;
        }
    }
    // A scene that returns true has used the touch, and the board is not tested.
    if (sceneBegan(p)) return;
    Sprite* board = boardButtonSprite();
    // A board that is still turning or shrinking is skipped, so a quick second tap does not open a
    // second pop-up.
    if (board && board->boundingBox().containsPoint(p) && board->getNumberOfRunningActions() == 0) {
        if (cv_.group == CharacterGroup::A) {
            if (cv_.level != 2) Tap_SND();
            board->runAction(RotateBy::create(0.5f, -720));
            Open_Treatment_PopUp();
        } else {
            // Set at the tap and not when the board opens 0.2 s later, so code that tests the flag
            // sees the pop-up coming during the press.
            isTreatment = true;
            // The present scale is kept so that the press returns to it: 0.8 shrinks to 0.72 and
            // comes back to 0.8.
            const float s = board->getScaleX(), sy = board->getScaleY();
            board->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * s, 0.9f * sy),
                                              ScaleTo::create(0.1f, s, sy),
                                              CallFunc::create([this] { TreatmentOpen(); }), nullptr));
        }
    }
}

void CharacterLevel::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (exiting() || !readTouch(touches) || anySet(cv_.touchGuards)) return;
    levelMoved();
}

void CharacterLevel::ccTouchesEnded(const std::vector<Touch*>& touches) {
    // The guards are left out here on purpose of the drag: one that was under way when a flag was
    // set still has to end.
    if (exiting() || !readTouch(touches)) return;
    levelEnded();
}

// A cancelled touch ends like a lifted one: a drag never stays half done.
void CharacterLevel::ccTouchesCancelled(const std::vector<Touch*>& touches) { ccTouchesEnded(touches); }

// --- the panel

void CharacterLevel::ComeTool() {
    if (exiting()) return;
    play("Panel Entry.mp3");
    if (Sprite* back = panelBack())
        back->runAction(EaseBackOut::create(MoveTo::create(0.2f, designPoint(104, 504))));
    // Tools start 0.2 s apart. From a panelDelay of 0.2, five tools start at 0.2, 0.4, 0.6, 0.8
    // and 1.0 s, and 1.2 is left behind in panelDelay.
    double d = panelDelay;
    for (int i = 1; i <= ToolCount; ++i) {
        const float delay = static_cast<float>(d);
        runAction(Sequence::create(DelayTime::create(delay), SoundAction::create("Tool entry.mp3", 0.16f),
                                   nullptr));
        for (Sprite* s : {toolButton(i), toolIcon(i)})
            if (s)
                s->runAction(Sequence::create(DelayTime::create(delay),
                                              EaseBackOut::create(MoveTo::create(0.2f, design(home(i)))),
                                              nullptr));
        d = static_cast<float>(d + 0.2);
    }
    panelDelay = static_cast<float>(d);
    // True while the icons are still on their way; toolPickable keeps each one from being picked
    // until it has arrived.
    toolsIn = true;
    after("SetTouch", 0.5f, [this] { SetTouch(); });
}

void CharacterLevel::OutOf_ScreenTool() {
    if (exiting()) return;
    // Runs before anything moves, so a scene can put its tools in order first.
    beforeToolsOut();
    play("Panel Entry.mp3");
    if (Sprite* back = panelBack())
        back->runAction(EaseBackOut::create(MoveTo::create(0.2f, designPoint(-500, 504))));
    // The count restarts from the table, whatever ComeTool left in panelDelay. With a start of 0.1
    // and a step of 0.1, the fifth tool sets off at 0.5 s and is out at 0.7 s.
    panelDelay = cv_.exitStart;
    for (int i = 1; i <= ToolCount; ++i) {
        const float delay = panelDelay;
        runAction(Sequence::create(DelayTime::create(delay), SoundAction::create("Tool entry.mp3", 0.16f),
                                   nullptr));
        for (Sprite* s : {toolButton(i), toolIcon(i)})
            if (s) {
                // A move or fade from a drag may still be running and would pull against the way
                // out.
                s->stopAllActions();
                s->runAction(Sequence::create(
                    DelayTime::create(delay),
                    EaseBackOut::create(MoveTo::create(0.2f, design(home(i) - Point(200, 0)))), nullptr));
            }
        panelDelay = static_cast<float>(panelDelay + cv_.exitStep);
    }
    afterToolsOut();
    // This wait runs from now and not from the last tool's arrival, so handOverAfter has to cover
    // the whole exit.
    after("story_come", cv_.handOverAfter, [this] { story_come(); });
}

// --- the board and the ending

void CharacterLevel::Open_Treatment_PopUp() {
    if (exiting()) return;
    // The tag is how keyBackClicked finds the board to close it.
    if (Treatment_Bord* board = Treatment_Bord::create()) addChild(board, 2000, PopupTag);
}

bool CharacterLevel::credit(int column) {
    if (!rowInRange(cv_.level) || column < 1 || column > 5) return false;
    // True comes back just once for a column, so a caller can tell a new success from a repeated
    // one.
    if (Treatment_Donetool[cv_.level][column] != 0) return false;
    Treatment_Donetool[cv_.level][column] = 1;
    return true;
}

bool CharacterLevel::columnDone(int column) const {
    return rowInRange(cv_.level) && column >= 1 && column <= 5 && Treatment_Donetool[cv_.level][column] == 1;
}

// A level without a row is never complete, because columnDone is false for it.
bool CharacterLevel::allFiveDone() const {
    for (int k = 1; k <= 5; ++k)
        if (!columnDone(k)) return false;
    return true;
}

void CharacterLevel::Treatment_Bord_done() {
    if (exiting()) return;
    if (Sprite* b = boardButtonSprite()) b->runAction(RotateBy::create(1.0f, -720));
    if (ParticleSetup* p = particleLayer(1)) {
        const Point at = designPoint(705, 77);
        p->Treatment_1(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // ending_ lets the ending start once even if the board reports again. Group B stops here and
    // ends through ToolPanel_Out.
    if (cv_.group != CharacterGroup::A || !allFiveDone() || ending_) return;
    startEnding();
}

void CharacterLevel::startEnding() {
    // Set before the scene's hook and the timers, so a further report during the ending is
    // ignored.
    ending_ = true;
    endingBegins();
    play(cv_.endingVoice);
    if (ParticleSetup* p = completionLayer()) p->ResetParticle(true, designPoint(384, 512), 0.2f);
    // Two waits follow each other: toolsOutAfter until the tools go, then handOverAfter until
    // story_come.
    after("OutOf_ScreenTool", cv_.toolsOutAfter, [this] { OutOf_ScreenTool(); });
}

void CharacterLevel::story_come() {
    if (exiting()) return;
    // Nothing of the level answers under the dress-up, and a drag it cuts
    // short leaves no blower looping.
    setTouchEnabled(false);
    dragging = false;
    Audio::instance().stopEffect(static_cast<unsigned>(loopId));
    // Both skeletons are shrunk to nothing and parked but not removed, so girl() and twin() stay
    // usable for later calls.
    for (GameSkeleton* s : {girl(), twin()})
        if (s) {
            s->setScale(0);
            s->setPosition(parked());
        }
    isDressup = true;
    Dress_Up* dressUp = Dress_Up::create();
    if (!dressUp) {
        log("%s: the dress-up could not be made", className());
        return;
    }
    addChild(dressUp, 1000);
    // There may be no fan, or a fan without a previous button; the dress-up opens either way.
    if (SettingPanel* f = fan(); f && f->previousButton)
        f->previousButton->setPositionX(f->previousButton->getPositionX() + 170 * designFactorX());
    dressUpOpened();
}

// --- group B

void CharacterLevel::TreatmentOpen() {
    if (exiting()) return;
    // Set again for callers that come here without the board button's tap.
    isTreatment = true;
    if (Treatment_Bord* board = Treatment_Bord::create()) addChild(board, 1000, PopupTag);
}

void CharacterLevel::scheduleToolPanelOut() {
    // ToolPanel_Out tests everything again when it fires, so this may be called after a tool that
    // was not the last.
    after("ToolPanel_Out", 1.0f, [this] { ToolPanel_Out(); });
}

void CharacterLevel::ToolPanel_Out() {
    // The fifth column alone is not enough: readyToEnd lets the scene hold the ending back, and
    // ending_ stops a second one.
    if (exiting() || ending_ || !allFiveDone() || !readyToEnd()) return;
    ending_ = true;
    if (ParticleSetup* p = completionLayer()) p->ResetParticle(true, designPoint(727, 58), 0);
    play(cv_.endingVoice);
    toolsOutB();
    // Level 10 goes straight to the ending story; the other levels of this path open the dress-up.
    if (cv_.level == 10)
        after("StoryCome", cv_.handOverAfter, [this] { StoryCome(); });
    else
        after("DressupOpen", cv_.handOverAfter, [this] { DressupOpen(); });
}

void CharacterLevel::DressupOpen() {
    if (exiting()) return;
    // Touch goes off before the dress-up is made, so the level underneath does not answer. Unlike
    // story_come, this method does not itself park the girl.
    setTouchEnabled(false);
    isDressup = true;
    Dress_Up* dressUp = Dress_Up::create();
    if (!dressUp) return;
    addChild(dressUp, 1000);
    if (SettingPanel* f = fan(); f && f->previousButton)
        f->previousButton->setPositionX(f->previousButton->getPositionX() + 170 * designFactorX());
    dressUpOpened();
}

void CharacterLevel::StoryCome() {
    if (exiting()) return;
    setTouchEnabled(false);
    // The scene's hook runs before the ending is created and added on top.
    endingOpens();
    if (Common_Ending_Story* ending = Common_Ending_Story::create()) addChild(ending, 1000);
}

// --- the back key

void CharacterLevel::keyBackClicked() {
    if (exiting() || IsKeyback) return;
    if (cv_.captureGuard && ISCapture) return;
    // An open pop-up takes the key press, so leaving the level needs another press after it has
    // closed.
    if (Node* popup = getChildByTag(PopupTag)) {
        play("Panel Entry.mp3");
        popup->removeFromParent();
        for (bool* flag : cv_.backFlags)
            if (flag) *flag = false;
        return;
    }
    leave([] { return RoundFadeTransition::create(1.5f, Level_Screen::scene()); });
}

void CharacterLevel::leave(const std::function<Scene*()>& make) {
    // The first call wins; a second press during the fade finds the scene leaving and does
    // nothing.
    if (!SceneLeave::start(this)) return;
    setKeypadEnabled(false);
    Audio::instance().stopAllEffects();
    // make is called through SceneLeave, so the next scene is not built for a leave that was
    // refused above.
    SceneLeave::replace(this, make);
}
