/*
 * Runs the shared life of the care pop-ups from a table of values per kind: the entry, touch
 * delivery, guarded presses, the exit and the call that hands a result to the level scene. init
 * builds the background and a content layer at scale 0, lets the subclass fill that layer through
 * buildContent, and only then starts the entry. Leaving goes through closePopup or completePopup,
 * which share the leaving_ latch, then through the family's exit animation to finishClose or
 * finishDone. On the done path the scene is called first, the flags are cleared next and removal
 * comes last, because the call needs the parent and may test the flag.
 */
#include "popups/PopupFrame.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/input/touch.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/progress_timer.h>
#include <engine/scene/sprite.h>

#include "kit/DesignSprite.h"
#include "kit/GoogleAnalytics.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SoundAction.h"
#include "kit/demoClass.h"
#include "levels/characters/Phase_10.h"
#include "levels/characters/Phase_2.h"
#include "levels/characters/Phase_3.h"
#include "levels/characters/Phase_4.h"
#include "levels/characters/Phase_6.h"
#include "levels/characters/Phase_9.h"
#include "shell/Globals.h"

using namespace engine;

// Weak pointers, so these globals do not own the particle layers; the pop-up that adds a layer
// does. init points the global named in the values at the layer it has just added, so a new
// opening replaces the old target.
WeakPtr<ParticleSetup> Cloth_particle;
WeakPtr<ParticleSetup> Food_particle;
WeakPtr<ParticleSetup> Injury_particle;
WeakPtr<ParticleSetup> Shoose_particle;
WeakPtr<HintAnimation> Cloth_Hint;
WeakPtr<ParticleSystem> Hair_Particle;

namespace {

constexpr const char* EntrySound = "PopUp Window Entry.mp3";
constexpr const char* ExitSound = "PopUp Window Exit.mp3";
constexpr const char* TapSound = "tap button.mp3";

PopupValues hairValues() {
    PopupValues v;
    v.name = "Chotli_Popup";
    v.kind = PopupKind::Hair;
    v.family = PopupFamily::Elastic;
    v.flag = &isHairOpen;
    v.board = "CommonPop-up.png";
    v.closeImage = "Purse_Close.png";
    v.closeAt = {660, 885};
    v.closeZ = 10000;
    v.closeHiddenFor = 1.0f;
    v.entryDelay = 0.3f;
    v.prompt = "SELECT A HAIR STYLE .mp3";
    v.pressSound = TapSound;
    v.squashStep = 0.1f;
    v.closeExit = {0.2f, 0.3f, false, "Panel Exit.mp3", 0.5f, 0.5f};
    // The content is gone at 1.5 + 0.3 = 1.8 s and finishDone runs at 1.85 s. An endAfter below
    // delay plus scaleTime would remove the pop-up while it is still shrinking.
    v.doneExit = {1.5f, 0.3f, false, "Panel Exit.mp3", 0.3f, 1.85f};
    v.logsTouchEnd = true;
    v.callWhileOpenOnly = true;
    return v;
}

PopupValues germValues() {
    PopupValues v;
    v.name = "Lice_View";
    v.kind = PopupKind::Germs;
    v.family = PopupFamily::Elastic;
    v.flag = &isLiceOpen;
    v.alsoClears = &P1_Back_Touch_Manage;
    v.board = "CommonPop-up.png";
    v.boardAt = {393, 511};
    v.closeImage = "Purse_Close.png";
    v.closeAt = {651, 878};
    v.contentZ = 10;
    v.entryDelay = 0.5f;
    v.prompt = "AWW GERMS LET'S GET RID OF THEM .mp3";
    v.pressSound = TapSound;
    v.squashStep = 0.1f;
    v.logsTouchEnd = true;
    v.closeExit = {0.2f, 0.2f, false, ExitSound, 0.5f, 0.45f};
    v.doneExit = {0.5f, 0.3f, false, ExitSound, 0.5f, 1.0f};
    return v;
}

// With no closeImage, init leaves closeButton empty and pressClose returns false, so closeExit
// stays at its zero defaults. pressSound is null as well, which makes press() silent for this
// kind.
PopupValues makeupValues() {
    PopupValues v;
    v.name = "Mack_Up";
    v.kind = PopupKind::Makeup;
    v.family = PopupFamily::Elastic;
    v.flag = &isMakeupOpen;
    v.board = "CommonPop-up.png";
    v.entryDelay = 0.3f;
    v.entrySoundLength = 1.0f;
    v.prompt = "MAKE OVER TIME .mp3";
    v.squashStep = 0.1f;
    v.logsTouchEnd = true;
    // No close control: the done button leaves, and calls the scene at its press.
    v.doneExit = {0.2f, 0.3f, true, EntrySound, 0.5f, 0.5f};
    // If this were true, finishDone would call Show_Makeup a second time after the call made at
    // the press.
    v.callsOnDone = false;
    v.callWhileOpenOnly = true;
    return v;
}

// Leaves closeExit and doneExit unset because runBounceExit has its own fixed timing and does not
// read them.
PopupValues bounceValues(const char* className, PopupKind kind, bool* flag, const char* board,
                         const char* prompt, WeakPtr<ParticleSetup>* particles) {
    PopupValues v;
    v.name = className;
    v.kind = kind;
    v.family = PopupFamily::Bounce;
    v.flag = flag;
    v.setsFlag = true;
    v.board = board;
    v.closeImage = "Paint_Close.png";
    v.closeAt = {665, 881};
    v.entryDelay = 0.1f;
    // SetTouch then turns touch on at 1.0 s, just before the drop-in ends at 0.1 + 1.0 = 1.1 s.
    v.touchAtOnce = false;
    v.prompt = prompt;
    v.particles = particles;
    v.pressSound = TapSound;
    v.squashStep = 0.2f;
    v.logsTouchEnd = true;
    return v;
}

// The records are function statics, built together on the first call and kept until the program
// ends. That lifetime is required: each PopupFrame holds its values by reference, not as a copy.
const PopupValues& valuesTable(PopupKind kind) {
    static const PopupValues hair = hairValues();
    static const PopupValues germs = germValues();
    static const PopupValues makeup = makeupValues();
    static const PopupValues laces = [] {
        PopupValues v = bounceValues("Cloth_Fit_Popup", PopupKind::Laces, &isClothPopUp, "p2_cloth_popup.png",
                                     "LET'S TIGHTEN THE STRAINS OF THE DRESS .mp3", &Cloth_particle);
        v.squashStep = 0;  // its close only hides the lace hint
        return v;
    }();
    static const PopupValues food =
        bounceValues("Food_PopUp", PopupKind::Food, &isFoodPopUp, "Paint_Poup.png",
                     "LET'S SELECT SOME FOOD FOR ANNA .mp3", &Food_particle);
    static const PopupValues wound = [] {
        PopupValues v = bounceValues("Injury_PopUp", PopupKind::Wound, &isInjurtyPopUp,
                                     "p3_injury_Pop_up.png", nullptr, &Injury_particle);
        v.touchAtOnce = true;
        // Stops finishDone from calling the scene again for the same wound.
        v.callsOnDone = false;  // it calls the scene the moment the wound is clean
        return v;
    }();
    static const PopupValues shoes = [] {
        PopupValues v = bounceValues("Shoose_PopUp", PopupKind::Shoes, &isShoosePopUp, "Paint_Poup.png",
                                     "SELECT A FOOT WARE .mp3", &Shoose_particle);
        v.pressSound = nullptr;
        return v;
    }();
    switch (kind) {
        case PopupKind::Hair:
            return hair;
        case PopupKind::Germs:
            return germs;
        case PopupKind::Makeup:
            return makeup;
        case PopupKind::Laces:
            return laces;
        case PopupKind::Food:
            return food;
        case PopupKind::Wound:
            return wound;
        case PopupKind::Shoes:
            return shoes;
    }
    // Reached only by a value outside the enum, since the switch handles each enumerator. Leaving
    // out a default case lets the compiler warn when a new kind has no record.
    return hair;
}

// The checked call: nothing unless the parent really is that scene class.
template <class Scene, void (Scene::*Operation)()>
bool callOperation(Node* parent) {
    // The cast gives null both for a parent of another class and for no parent at all, so callers
    // may pass a null node and simply get false. Each Scene and Operation pair becomes its own
    // plain function, which is what lets the table store them as one pointer type.
    auto* scene = dynamic_cast<Scene*>(parent);
    if (!scene) return false;
    (scene->*Operation)();
    return true;
}

}  // namespace

const PopupValues& popupValues(PopupKind kind) { return valuesTable(kind); }

const std::vector<PopupCallback>& popupCallbacks() {
    // Level 1's germs are credited by the germ pop-up itself.
    static const std::vector<PopupCallback> table = {
        {PopupKind::Hair, 4, "Phase_4", "Show_HairStyle", &callOperation<Phase_4, &Phase_4::Show_HairStyle>},
        {PopupKind::Hair, 10, "Phase_10", "Show_HairStyle",
         &callOperation<Phase_10, &Phase_10::Show_HairStyle>},
        {PopupKind::Germs, 9, "Phase_9", "Done_Lice", &callOperation<Phase_9, &Phase_9::Done_Lice>},
        {PopupKind::Makeup, 0, "Phase_4", "Show_Makeup", &callOperation<Phase_4, &Phase_4::Show_Makeup>},
        {PopupKind::Laces, 2, "Phase_2", "Change_Cloth", &callOperation<Phase_2, &Phase_2::Change_Cloth>},
        {PopupKind::Laces, 9, "Phase_9", "Done_ClothFit", &callOperation<Phase_9, &Phase_9::Done_ClothFit>},
        {PopupKind::Food, 2, "Phase_2", "Food_Change", &callOperation<Phase_2, &Phase_2::Food_Change>},
        {PopupKind::Food, 10, "Phase_10", "Food_Change", &callOperation<Phase_10, &Phase_10::Food_Change>},
        {PopupKind::Wound, 3, "Phase_3", "Injury_Remove", &callOperation<Phase_3, &Phase_3::Injury_Remove>},
        {PopupKind::Wound, 6, "Phase_6", "Injury_Remove", &callOperation<Phase_6, &Phase_6::Injury_Remove>},
        {PopupKind::Wound, 9, "Phase_9", "Done_Injury", &callOperation<Phase_9, &Phase_9::Done_Injury>},
        {PopupKind::Shoes, 3, "Phase_3", "Shoose_Change", &callOperation<Phase_3, &Phase_3::Shoose_Change>},
        {PopupKind::Shoes, 6, "Phase_6", "Shoose_Change", &callOperation<Phase_6, &Phase_6::Shoose_Change>},
    };
    return table;
}

// The first matching row wins, so a row with level 0 must stand after any rows of its kind for a
// particular level. Hair on level 10 finds Phase_10's row, make-up finds its row on any level, and
// hair on level 3 finds none and returns null.
const PopupCallback* findPopupCallback(PopupKind kind, int level) {
    for (const PopupCallback& row : popupCallbacks())
        if (row.kind == kind && (row.level == 0 || row.level == level)) return &row;
    return nullptr;
}

bool PopupFrame::init() {
    if (!Layer::init()) return false;
    const PopupValues& v = values_;
    const bool bounce = v.family == PopupFamily::Bounce;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    // The level scene's back key removes the pop-up.
    setKeypadEnabled(false);

    if (bounce && !v.touchAtOnce) {
        setTouchEnabled(false);
        scheduleOnce(
            "SetTouch", [this](float) { SetTouch(); }, 1.0f);
    } else {
        setTouchEnabled(true);
    }
    // Elastic kinds skip this, so their flag keeps whatever value it had. Hair and make-up call
    // the scene only while it is set, so it has to be true already by the time they report a
    // result.
    if (v.setsFlag && v.flag) *v.flag = true;
    if (bounce && v.particles) {
        ParticleSetup* particles = ParticleSetup::create();
        if (particles) {
            addChild(particles, 100);
            *v.particles = particles;
        }
    }

    const float fx = designFactorX(), fy = designFactorY();
    const float dim = bounce ? 1.2f : 1.0f;
    dimBackground = Sprite::create("Complete_PopupBg.png");
    dimBackground->setPosition(My_ScreenSize.width / 2 * fx, My_ScreenSize.height / 2 * fy);
    dimBackground->setScale(fx * dim, fy * dim);
    addChild(dimBackground);

    contentLayer = Layer::create();
    contentLayer->setContentSize({My_ScreenSize.width * fx, My_ScreenSize.height * fy});
    addChild(contentLayer, v.contentZ);
    // Keeps the board and the activity unseen until the entry scales the layer to 1.
    contentLayer->setScale(0);

    frameSprite = designSprite(v.board, v.boardAt);
    contentLayer->addChild(frameSprite);
    if (v.closeImage) {
        closeButton = Sprite::create(v.closeImage);
        closeButton->setPosition(designPoint(v.closeAt.x, v.closeAt.y));
        closeButton->setScale(designFactorUniform());
        contentLayer->addChild(closeButton, v.closeZ);
        // In the elastic family this also delays the press, because press() demands opacity 255:
        // the hair pop-up's close button starts to answer after about 1.0 + 0.01 s.
        if (v.closeHiddenFor > 0) {
            closeButton->setOpacity(0);
            closeButton->runAction(
                Sequence::create(DelayTime::create(v.closeHiddenFor), FadeIn::create(0.01f), nullptr));
        }
    }
    // Runs after contentLayer and the close button exist and before the entry starts, so a
    // subclass can add to the layer unseen. A false return ends init before the entry sounds and
    // the scale-in begin.
    if (!buildContent()) return false;

    if (bounce) {
        Audio::instance().playEffect(EntrySound);
        if (v.prompt) Audio::instance().playEffect(v.prompt);
        contentLayer->runAction(Sequence::create(
            DelayTime::create(v.entryDelay), EaseBounceOut::create(ScaleTo::create(1.0f, 1.0f)), nullptr));
    } else {
        contentLayer->runAction(
            Sequence::create(DelayTime::create(v.entryDelay),
                             Spawn::create(EaseElasticOut::create(ScaleTo::create(0.5f, 1.0f), 1.0f),
                                           SoundAction::create(EntrySound, v.entrySoundLength), nullptr),
                             nullptr));
        // The prompt is timed from init, not from the end of the entry. For hair the content
        // springs in from 0.3 to 0.8 s, so the voice starts partway through; for germs both start
        // at 0.5 s.
        scheduleOnce(
            "StartPhaseVocal", [this](float) { StartPhaseVocal(); }, 0.5f);
    }
    GoogleAnalytics::sendScreen(std::string("morrowvale_") + v.name);
    return true;
}

void PopupFrame::SetTouch() { setTouchEnabled(true); }

void PopupFrame::StartPhaseVocal() {
    // The bounce family's prompt played with the entry.
    if (values_.family == PopupFamily::Elastic && values_.prompt)
        Audio::instance().playEffect(values_.prompt);
}

// Only the first touch of the event is used. The walk starts at the pop-up and climbs its parents,
// because a zero scale anywhere on that path leaves no inverse transform for convertToNodeSpace.
// contentLayer is a child and is not tested, so its own scale does not block touches. On false,
// touchPoint keeps its previous value.
bool PopupFrame::storeTouch(const std::vector<Touch*>& touches) {
    if (touches.empty() || !touches.front()) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    return true;
}

void PopupFrame::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (storeTouch(touches)) touchBegan(touchPoint);
}

void PopupFrame::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (storeTouch(touches)) touchMoved(touchPoint);
}

void PopupFrame::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (!storeTouch(touches)) return;
    if (values_.logsTouchEnd) log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
    touchEnded(touchPoint);
}

void PopupFrame::ccTouchesCancelled(const std::vector<Touch*>& touches) { ccTouchesEnded(touches); }

bool PopupFrame::hits(const Node* node, Point p) {
    if (!node) return false;
    // A node shrunk to scale 0 has an empty box: nothing lies in it, not even its own centre.
    const Rect box = node->boundingBox();
    // The box is in the space of the node's parent while touchPoint is in the pop-up's space, so
    // the two agree for children of contentLayer only while that layer sits unshifted at scale 1.
    return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

void PopupFrame::buildProgress(Node* parent, Point at, float scaleX, float scaleY) {
    const float sx = designFactorX() * scaleX, sy = designFactorY() * scaleY;
    progressPanel = Sprite::create("p3_ProgressPanel.png");
    progressPanel->setPosition(designPoint(at.x, at.y));
    progressPanel->setScale(sx, sy);
    parent->addChild(progressPanel);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("p3_ProgressProgress.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // With the midpoint on the left edge and a change rate of 1 in x and 0 in y, only the width
    // grows: at 25 percent the left quarter of the bar shows at full height.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    // A position in the panel's own space, not a design point. The bar is the panel's child and
    // takes its scale from it, while the cover is added to the parent and needs the scale set
    // again.
    bar->setPosition(211, 31);
    progressPanel->addChild(bar);
    progressBar = bar;
    progressCover = Sprite::create("p3_Progress_upper.png");
    progressCover->setPosition(designPoint(at.x, at.y));
    progressCover->setScale(sx, sy);
    parent->addChild(progressCover);
}

// Starts from the percentage at the moment of the call, so a bar at 40 sent to 60 grows from 40
// instead of restarting at 0. Does nothing if no bar was built.
void PopupFrame::progressTo(float percent, float time) {
    if (ProgressTimer* bar = progressBar.get())
        bar->runAction(ProgressFromTo::create(time, bar->getPercentage(), percent));
}

void PopupFrame::toolBurst(Point at) {
    Audio::instance().playEffect("particle 1.mp3");
    ParticleSystem* burst = ParticleSystem::create(ParticleSetup::ToolCompleteFile);
    if (!burst) return;
    burst->setScale(designFactorX(), designFactorY());
    burst->setPosition(at);
    // Added to the pop-up rather than to contentLayer, so the burst does not shrink with the
    // content during an exit.
    addChild(burst, 10000);
}

// Both targets are absolute, so the button must rest at the uniform scale or it will end at a
// different size. With a factor of 1.5 it goes to 1.35 and back to 1.5; a step of 0.1 takes 0.2 s
// in all.
void PopupFrame::squash(Node* button, float step) {
    if (!button || step <= 0) return;
    const float s = designFactorUniform();
    button->runAction(Sequence::create(ScaleTo::create(step, 0.9f * s), ScaleTo::create(step, s), nullptr));
}

bool PopupFrame::press(Sprite* button) {
    if (!button) return false;
    // Opacity serves as the used mark: 254 looks the same as 255 but fails the next test, and
    // setting 255 again would make the button live once more. Bounce buttons have no such mark;
    // their close control is protected from repeats by leaving_ in pressClose.
    if (values_.family == PopupFamily::Elastic) {
        if (button->getOpacity() != 255) return false;
        button->setOpacity(254);
    }
    if (values_.pressSound) Audio::instance().playEffect(values_.pressSound);
    squash(button, values_.squashStep);
    return true;
}

bool PopupFrame::pressClose() {
    // leaving_ is tested first so that a tap during an exit makes no sound and does not squash the
    // button.
    if (leaving_ || !press(closeButton)) return false;
    closePopup();
    return true;
}

void PopupFrame::closePopup() {
    if (leaving_) return;
    // Set before the animation starts and not reset afterwards, so a pop-up object can leave only
    // once.
    leaving_ = true;
    if (values_.family == PopupFamily::Bounce)
        runBounceExit(false);
    else
        runElasticExit(values_.closeExit, false);
}

// Shares the latch with closePopup: a result that arrives once a close has begun is dropped, and a
// close that comes after completion is ignored.
void PopupFrame::completePopup() {
    if (leaving_) return;
    leaving_ = true;
    if (values_.family == PopupFamily::Bounce)
        runBounceExit(true);
    else
        runElasticExit(values_.doneExit, true);
}

// The end operation is the last step of the same sequence, so it runs after 0.5 + 1.0 = 1.5 s with
// the content already at scale 0. Touch is off for the whole exit.
void PopupFrame::runBounceExit(bool done) {
    setTouchEnabled(false);
    contentLayer->runAction(Sequence::create(DelayTime::create(0.5f),
                                             EaseBounceIn::create(ScaleTo::create(1.0f, 0.0f)),
                                             CallFunc::create([this, done] {
                                                 if (done)
                                                     finishDone();
                                                 else
                                                     finishClose();
                                             }),
                                             nullptr));
}

// The shrink runs on contentLayer and the end timer on the pop-up, so the two are independent and
// endAfter has to cover delay plus scaleTime. Closing germs shrinks until 0.2 + 0.2 = 0.4 s and
// ends at 0.45 s. Touch stays on here, so a subclass handler still runs and can ask leaving().
void PopupFrame::runElasticExit(const PopupExit& exit, bool done) {
    ActionInterval* scale = ScaleTo::create(exit.scaleTime, 0.0f);
    if (exit.elasticOut) scale = EaseElasticOut::create(scale, 1.0f);
    FiniteTimeAction* out = scale;
    if (exit.sound) out = Spawn::create(scale, SoundAction::create(exit.sound, exit.soundLength), nullptr);
    contentLayer->runAction(Sequence::create(DelayTime::create(exit.delay), out, nullptr));
    runAction(Sequence::create(DelayTime::create(exit.endAfter), CallFunc::create([this, done] {
                                   if (done)
                                       finishDone();
                                   else
                                       finishClose();
                               }),
                               nullptr));
}

// Must run before removeFromParent, because the search for a sibling of the same class needs the
// parent. If one is found, neither flag is touched; with no parent, both are cleared.
void PopupFrame::clearFlags() {
    // Another pop-up of this class may have opened over the scene meanwhile
    // (level 9 clears the wound flag early): its flag stays.
    if (Node* parent = getParent())
        for (Node* child : parent->getChildren())
            if (child != this && std::string(child->className()) == className()) return;
    if (values_.flag) *values_.flag = false;
    if (values_.alsoClears) *values_.alsoClears = false;
}

void PopupFrame::finishClose() {
    // removeFromParent may drop the last reference, and this function is itself called from an
    // action on the pop-up or its content. The extra reference keeps the object alive until the
    // function returns.
    RefPtr<PopupFrame> keep(this);
    if (values_.family == PopupFamily::Bounce) Audio::instance().playEffect(ExitSound);
    clearFlags();
    removeFromParent();
}

void PopupFrame::finishDone() {
    RefPtr<PopupFrame> keep(this);
    if (values_.family == PopupFamily::Bounce) Audio::instance().playEffect(ExitSound);
    // Comes before clearFlags because callParent refuses a kind with callWhileOpenOnly once its
    // flag is false. Its return value is not used: the pop-up is removed whether or not an
    // operation ran.
    if (values_.callsOnDone) callParent();
    clearFlags();
    removeFromParent();
}

bool PopupFrame::callParent() {
    // If something clears the flag while the exit is running, such as during the hair pop-up's
    // 1.85 s wait, the result is not passed on.
    if (values_.callWhileOpenOnly && values_.flag && !*values_.flag) return false;
    // Which_Level is read at the time of the call, not when the pop-up opened.
    const PopupCallback* row = findPopupCallback(values_.kind, Which_Level);
    if (!row) return false;
    Node* parent = getParent();
    if (!row->call(parent)) {
        log("%s: the parent is %s, not %s; %s not called", values_.name,
            parent ? parent->className() : "none", row->sceneClass, row->operation);
        return false;
    }
    return true;
}
