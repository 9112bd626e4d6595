/*
 * Lets a finger sort loose things into a basket and a purse. A touch swaps a loose thing for a
 * dragged twin and notes it in dragCode; each move carries the twin and tests it against the two
 * containers' hidden targets. Meeting the right one ends the drag at once, shows a third sprite
 * inside the container and schedules the check for completion, while a lift before that brings the
 * loose thing back. Completion and the close button both shrink the content layer first and remove
 * the pop-up by timer afterwards.
 */
#include "levels/characters/Phase_4_Clothview.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/layer.h>
#include <engine/scene/sprite.h>

#include <cstdio>
#include <string>

#include "kit/GoogleAnalytics.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SoundAction.h"
#include "kit/demoClass.h"
#include "levels/LevelScene.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

std::string numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Positions are in design units and go through design() before use. Index 0 is a filler, so a
// thing's number 1..4 serves both here and in its image names.
constexpr Point kLooseBasketAt[5] = {{}, {369, 633}, {544, 447}, {227, 452}, {359, 817}};
constexpr Point kLoosePurseAt[5] = {{}, {609, 595}, {185, 749}, {531, 793}, {409, 460}};
constexpr Point kBasketContentAt[5] = {{}, {556, 228}, {541, 188}, {466, 196}, {475, 243}};
constexpr Point kPurseContentAt[5] = {{}, {237, 204}, {189, 234}, {262, 182}, {164, 191}};

Point design(Point p) { return designPoint(p.x, p.y); }
Point parked() { return LevelScene::parkingPoint(); }
}  // namespace

bool Phase_4_Clothview::init() {
    if (!Layer::init()) return false;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    isPurseDone = false;
    const float fx = designFactorX(), fy = designFactorY();

    if (HintAnimation* h = HintAnimation::create()) {
        addChild(h, 15);
        hint = h;
    }
    if (ParticleSetup* p = ParticleSetup::create()) {
        addChild(p, 15);
        particles = p;
    }
    dim = LevelScene::placeSprite("Complete_PopupBg.png", {384, 512}, true, this, 0);

    // The things and containers sit on this layer, so scaling it from 0 to 1 opens the panel as a
    // whole while the dim background keeps its size. Touches must be converted into its space
    // before boxes are compared.
    Layer* layer = Layer::create();
    addChild(layer, 10);
    layer->setScale(0);
    layer->runAction(
        Spawn::create(SoundAction::create("Panel Entry.mp3", 0.5f), ScaleTo::create(0.5f, 1), nullptr));
    content = layer;

    auto place = [layer](const char* image, Point at, bool perAxis) {
        return LevelScene::placeSprite(image, at, perAxis, layer, 0);
    };
    if (Sprite* f = place("CommonPop-up.png", {383, 506}, true)) {
        f->setScale(1.05f * fx, 1.1f * fy);
        frame = f;
    }
    closeButton = place("Purse_Close.png", {665, 900}, false);
    basket = place("4Purse_bucket.png", {524, 228}, true);
    purse = place("4Purse_purse.png", {219, 211}, true);
    // A target lends its box, which boundingBox gives for a hidden sprite too. Its opacity is
    // thereby free to serve as a counter.
    auto target = [&](Point at) {
        Sprite* s = place("fire.png", at, true);
        if (s) {
            s->setScale(3 * fx, 3 * fy);
            s->setVisible(false);
        }
        return s;
    };
    basketTarget = target({501, 225});
    purseTarget = target({219, 211});
    for (int i = 1; i <= Things; ++i) {
        looseBasket[i] = place(numbered("4Purse_Main_BasketItem%d.png", i).c_str(), parked(), true);
        loosePurse[i] = place(numbered("4Purse_Main_PurseItem%d.png", i).c_str(), parked(), true);
        draggedBasket[i] = place(numbered("Basket_Use_%d.png", i).c_str(), parked(), true);
        draggedPurse[i] = place(numbered("Purse_Use_%d.png", i).c_str(), parked(), true);
        basketContent[i] = place(numbered("4Purse_BasketItem%d.png", i).c_str(), parked(), true);
        purseContent[i] = place(numbered("4Purse_PurseItem%d.png", i).c_str(), parked(), true);
    }
    for (int i = 1; i <= Things; ++i) {
        looseBasket[i]->setPosition(design(kLooseBasketAt[i]));
        loosePurse[i]->setPosition(design(kLoosePurseAt[i]));
        draggedBasket[i]->setPosition(parked());
        draggedPurse[i]->setPosition(parked());
        basketContent[i]->setPosition(design(kBasketContentAt[i]));
        purseContent[i]->setPosition(design(kPurseContentAt[i]));
        basketContent[i]->setVisible(false);
        purseContent[i]->setVisible(false);
    }

    scheduleOnce(
        "StartPhaseVocal", [this](float) { StartPhaseVocal(); }, 0.5f);
    GoogleAnalytics::sendScreen("morrowvale_Phase_4_Clothview");
    setKeypadEnabled(false);
    scheduleOnce(
        "keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);
    return true;
}

// Gives null when there is no parent or the parent is not a PurseHost, so callers must test it.
PurseHost* Phase_4_Clothview::host() const { return dynamic_cast<PurseHost*>(getParent()); }

void Phase_4_Clothview::StartPhaseVocal() {
    if (HintAnimation* h = hint.get()) {
        const Point from = designPoint(440, 567), to = designPoint(544, 196);
        h->OneWayHintAnimation(0, from.x, from.y, to.x, to.y, 1215752192, 1);
    }
    play("PUT ALL THE THINGS IN THE APPROPREAT BASKET .mp3");
}

// Only the first touch counts. Its view location becomes GL coordinates and then content layer
// coordinates, where the sprites' boxes lie. On an empty list or a null touch it answers false and
// touchPoint keeps its old value.
bool Phase_4_Clothview::readTouch(const std::vector<Touch*>& touches) {
    if (touches.empty() || !touches.front()) return false;
    const Point gl = Director::getInstance()->convertToGL(touches.front()->getLocationInView());
    Layer* layer = content.get();
    touchPoint = layer ? layer->convertToNodeSpace(gl) : convertToNodeSpace(gl);
    return true;
}

void Phase_4_Clothview::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (!readTouch(touches)) return;
    const Point p = touchPoint;
    const float u = designFactorUniform();
    // Opacity 255 doubles as the button's ready mark: the first tap lowers it to 254, which looks
    // the same, and later taps fail this test, so closing does not start twice.
    if (Sprite* c = closeButton.get(); c && c->getOpacity() == 255 && c->boundingBox().containsPoint(p)) {
        PurseHost* scene = host();
        // The lap purse is hidden for a true early close, not when this round is finished or the
        // scene has already counted the task.
        if (!isPurseDone && scene && !scene->purseTaskDone()) scene->hideLapPurse();
        play("tap button.mp3");
        c->setOpacity(254);
        c->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * u), ScaleTo::create(0.1f, u), nullptr));
        // 0.7 s covers the exit below: 0.2 s of delay plus 0.5 s of shrinking.
        scheduleOnce(
            "removeFrom", [this](float) { removeFrom(); }, 0.7f);
        if (Layer* layer = content.get())
            layer->runAction(Sequence::create(
                DelayTime::create(0.2f),
                Spawn::create(SoundAction::create("Panel Exit.mp3", 0.5f), ScaleTo::create(0.5f, 0), nullptr),
                nullptr));
    }
    // A thing still in the 0.2 s bounce of its last pick has a running action and is refused until
    // that ends. Visibility is not consulted.
    auto pickable = [p](const WeakPtr<Sprite>& s) {
        return s && s->boundingBox().containsPoint(p) && s->getNumberOfRunningActions() == 0 &&
               s->getOpacity() == 255;
    };
    for (int i = 1; i <= Things; ++i) {
        if (pickable(looseBasket[i])) return pick(true, i);
        if (pickable(loosePurse[i])) return pick(false, i);
    }
}

void Phase_4_Clothview::pick(bool basketKind, int i) {
    Sprite* loose = (basketKind ? looseBasket : loosePurse)[i].get();
    Sprite* dragged = (basketKind ? draggedBasket : draggedPurse)[i].get();
    const float u = designFactorUniform();
    play("tap button.mp3");
    if (HintAnimation* h = hint.get()) h->HideHint();
    loose->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * u),
                                      ScaleTo::create(0.1f, designFactorX(), designFactorY()), nullptr));
    if (basketKind)
        basketIndex = i;
    else
        purseIndex = i;
    // One number holds kind and index: basket thing 3 gives 103, purse thing 2 gives 202, and 0
    // means nothing is held.
    dragCode = (basketKind ? BasketCode : PurseCode) + i;
    // The casts drop fractions, so a thing picked at x 243.7 would come home to 243.
    homeX = static_cast<int>(loose->getPositionX());
    homeY = static_cast<int>(loose->getPositionY());
    homeZ = loose->getZOrder();
    if (Node* parent = dragged->getParent()) parent->reorderChild(dragged, 100);
    dragged->setPosition(touchPoint);
    dragged->setVisible(true);
    loose->setVisible(false);
}

void Phase_4_Clothview::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (!readTouch(touches)) return;
    bool basketKind = false;
    int i = 0;
    // Held codes are 101..104 and 201..204, so the two branches cannot be confused, and 0 matches
    // neither.
    if (dragCode == BasketCode + basketIndex) {
        basketKind = true;
        i = basketIndex;
    } else if (dragCode == PurseCode + purseIndex) {
        basketKind = false;
        i = purseIndex;
    } else {
        return;
    }
    Sprite* dragged = (basketKind ? draggedBasket : draggedPurse)[i].get();
    dragged->setPosition(touchPoint);
    Sprite* right = (basketKind ? basketTarget : purseTarget).get();
    Sprite* wrong = (basketKind ? purseTarget : basketTarget).get();
    // Any overlap is enough, with the finger still down. The right container is tested first, so a
    // thing touching both goes in.
    if (right && dragged->boundingBox().intersectsRect(right->boundingBox()))
        dropIn(basketKind, i);
    else if (wrong && dragged->boundingBox().intersectsRect(wrong->boundingBox()))
        wrongContainer();
}

void Phase_4_Clothview::dropIn(bool basketKind, int i) {
    Sprite* loose = (basketKind ? looseBasket : loosePurse)[i].get();
    Sprite* dragged = (basketKind ? draggedBasket : draggedPurse)[i].get();
    Sprite* inside = (basketKind ? basketContent : purseContent)[i].get();
    Sprite* target = (basketKind ? basketTarget : purseTarget).get();
    const float fx = designFactorX(), fy = designFactorY();
    loose->setOpacity(0);
    play("put sound.mp3");
    // One step down per thing: four drops take this target from 255 to 251, the value
    // PhaseComplate looks for.
    target->setOpacity(target->getOpacity() - 1);
    // With the code at 0 further moves and the lift return early; otherwise the lift would park
    // and hide the twin in the middle of its animation.
    dragCode = 0;
    // Four steps of 0.2 s make 0.8 s, after which the twin has shrunk to nothing. The content
    // sprite, the burst and the praise are timed to that moment.
    dragged->runAction(Sequence::create(DelayTime::create(0), ScaleTo::create(0.2f, 1.2f * fx, 0.9f * fy),
                                        ScaleTo::create(0.2f, 0.85f * fx, fy),
                                        JumpBy::create(0.2f, Point(0, 0), 25, 1), ScaleTo::create(0.2f, 0),
                                        nullptr));
    inside->runAction(Sequence::create(DelayTime::create(0.8f), Show::create(), nullptr));
    if (ParticleSetup* p = particles.get()) p->ResetParticle(false, inside->getPosition(), 0.8f);
    scheduleOnce(
        "Random_Appriciation", [this](float) { Random_Appriciation(); }, 0.8f);
    scheduleOnce(
        "PhaseComplate", [this](float) { PhaseComplate(); }, 1.5f);
}

// Called on each move that overlaps the wrong target, so voiceLock keeps the line from restarting.
// It holds for 1.0 s or 1.7 s, depending on the line; the drag goes on meanwhile.
void Phase_4_Clothview::wrongContainer() {
    if (voiceLock) return;
    voiceLock = true;
    const bool odd = random32() % 2;
    play(odd ? "TRY AGAIN .mp3" : "AW THAT'S THE WRONG BASKET .mp3");
    scheduleOnce(
        "Vocal_Management", [this](float) { Vocal_Management(); }, odd ? 1.0f : 1.7f);
}

void Phase_4_Clothview::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (!readTouch(touches)) return;
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x / designFactorX(), touchPoint.y / designFactorY());
    bool basketKind = false;
    int i = 0;
    if (dragCode == BasketCode + basketIndex) {
        basketKind = true;
        i = basketIndex;
    } else if (dragCode == PurseCode + purseIndex) {
        basketKind = false;
        i = purseIndex;
    } else {
        return;
    }
    dragCode = 0;
    Sprite* loose = (basketKind ? looseBasket : loosePurse)[i].get();
    Sprite* dragged = (basketKind ? draggedBasket : draggedPurse)[i].get();
    loose->setPosition(Point(static_cast<float>(homeX), static_cast<float>(homeY)));
    if (Node* parent = loose->getParent()) parent->reorderChild(loose, homeZ);
    loose->setVisible(true);
    dragged->setPosition(parked());
    dragged->setVisible(false);
}

// A cancelled touch ends like a lifted one: the thing goes home.
void Phase_4_Clothview::ccTouchesCancelled(const std::vector<Touch*>& touches) { ccTouchesEnded(touches); }

// Shares voiceLock with wrongContainer, so praise that falls due while another line holds the lock
// is skipped, not queued. A remainder of 0 keeps the default line and its 1.2 s.
void Phase_4_Clothview::Random_Appriciation() {
    if (voiceLock) return;
    voiceLock = true;
    const char* line = "WELL DONE .mp3";
    float lock = 1.2f;
    switch (random32() % 3) {
        case 1:
            line = "THAT'S AMAZIN G.mp3", lock = 1.4f;
            break;
        case 2:
            line = "THAT'S THE RIGHT CHOICE .mp3", lock = 1.7f;
            break;
        default:
            break;
    }
    play(line);
    scheduleOnce(
        "Vocal_Management", [this](float) { Vocal_Management(); }, lock);
}

// Runs 1.5 s after a drop and needs both counters at 251. With one at 251 and the other at 252,
// one thing is still outside and it returns.
void Phase_4_Clothview::PhaseComplate() {
    Sprite* b = basketTarget.get();
    Sprite* p = purseTarget.get();
    if (!b || !p || b->getOpacity() != 251 || p->getOpacity() != 251) return;
    isPurseDone = true;
    if (isPurseOpen) {
        if (PurseHost* scene = host())
            scene->Hide_FloorClothes();
        else
            log("Phase_4_Clothview: no purse scene under the pop-up");
    }
    if (Layer* layer = content.get())
        layer->runAction(Sequence::create(
            DelayTime::create(1.0f),
            Spawn::create(SoundAction::create("Panel Exit.mp3", 0.5f), ScaleTo::create(0.5f, 0), nullptr),
            nullptr));
    // The delay and the shrinking are over after 1.5 s, which leaves 0.2 s before the removal.
    scheduleOnce(
        "removeFrom", [this](float) { removeFrom(); }, 1.7f);
}

// removeFromParent stays last, since it may release the last reference to this object.
void Phase_4_Clothview::removeFrom() {
    isPurseOpen = false;
    removeFromParent();
}
