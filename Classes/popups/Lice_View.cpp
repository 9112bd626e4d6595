#include "popups/Lice_View.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/sprite.h>

#include <cstdio>

#include "kit/GoogleAnalytics.h"
#include "kit/SoundAction.h"
#include "kit/demoClass.h"
#include "levels/horse/Phase1.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
const Point kGermStarts[5] = {{537, 349}, {201, 642}, {218, 683}, {212, 677}, {552, 342}};

Sprite* placed(const char* file, Point at, bool perAxis, Node* parent) {
    Sprite* s = Sprite::create(file);
    s->setPosition(designPoint(at.x, at.y));
    if (perAxis)
        s->setScale(designFactorX(), designFactorY());
    else
        s->setScale(designFactorUniform());
    parent->addChild(s);
    return s;
}
}  // namespace

bool Lice_View::init() {
    if (!Layer::init()) return false;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    placed("Complete_PopupBg.png", {384, 512}, true, this);
    Layer* content = Layer::create();
    addChild(content, 10);
    content_ = content;
    placed("CommonPop-up.png", {393, 511}, true, content);
    close_ = placed("Purse_Close.png", {651, 878}, false, content);
    placed(Which_Level == 1 ? "P1_Tool4_Hair_Popup.png" : "9Germs_pop-up.png", {388, 515}, true, content);
    for (int k = 0; k < 5; ++k) {
        char file[24];
        std::snprintf(file, sizeof file, "9Germs_%d.png", k + 1);
        germs_[k] = placed(file, kGermStarts[k], true, content);
    }
    scheduleOnce(
        "StartPhaseVocal", [this](float) { StartPhaseVocal(); }, 0.5f);
    GoogleAnalytics::sendScreen("morrowvale_Lice_View");
    return true;
}

void Lice_View::StartPhaseVocal() { Audio::instance().playEffect("AWW GERMS LET'S GET RID OF THEM .mp3"); }

void Lice_View::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty() || !touches.front() || !content_) return;
    touchPoint = content_->convertToNodeSpace(
        Director::getInstance()->convertToGL(touches.front()->getLocationInView()));
    Sprite* close = closeButton();
    if (close && close->getOpacity() == 255 && close->boundingBox().containsPoint(touchPoint)) {
        Audio::instance().playEffect("tap button.mp3");
        close->setOpacity(254);
        content_->runAction(
            Sequence::create(DelayTime::create(0.2f),
                             Spawn::create(ScaleTo::create(0.2f, 0),
                                           SoundAction::create("PopUp Window Exit.mp3", 0.5f), nullptr),
                             nullptr));
        runAction(Sequence::create(DelayTime::create(0.45f), CallFunc::create([this] { removeFromClose(); }),
                                   nullptr));
        return;
    }
    for (int k = 1; k <= 5; ++k) {
        Sprite* g = germ(k);
        if (!g || g->getOpacity() != 255 || !g->boundingBox().containsPoint(touchPoint)) continue;
        g->stopAllActions();
        g->setOpacity(254);
        germSquashed[k - 1] = true;
        g->runAction(Sequence::create(SoundAction::create("insect kill.mp3", 0.7f), ScaleTo::create(0.1f, 0),
                                      Place::create({10000, 10000}), nullptr));
        scheduleOnce(
            "PhaseComplate", [this](float) { PhaseComplate(); }, 2.0f);
        Audio::instance().playEffect("particle 1.mp3");
        ++squashCount;
        return;
    }
}

void Lice_View::PhaseComplate() {
    for (bool squashed : germSquashed)
        if (!squashed) return;
    if (Layer* content = content_.get())
        content->runAction(
            Sequence::create(DelayTime::create(0.5f),
                             Spawn::create(ScaleTo::create(0.3f, 0),
                                           SoundAction::create("PopUp Window Exit.mp3", 0.5f), nullptr),
                             CallFunc::create([this] { removeFrom(); }), nullptr));
    if (Which_Level != 1) return;
    auto* scene = dynamic_cast<Phase1*>(getParent());
    if (!scene) {
        log("%s", "Lice_View: the parent is not level 1");
        return;
    }
    for (int k = 1; k <= 5; ++k)
        if (Sprite* g = scene->germ(k)) g->setVisible(false);
    if (Treatment_Donetool[Which_Level][4] == 0) {
        Treatment_Donetool[Which_Level][4] = 1;
        scene->Appreciation_Vocal_PHASE1();
        if (Sprite* button = scene->boardButton())
            button->runAction(Sequence::create(DelayTime::create(1.8f),
                                               EaseBackOut::create(RotateBy::create(0.8f, -360)),
                                               RotateTo::create(0.2f, 0), DelayTime::create(0.5f), nullptr));
        // On the scene: it runs after the pop-up has gone.
        scene->scheduleOnce(
            "Treatment_Partice", [scene](float) { scene->Treatment_Partice(); }, 1.0f);
    }
    P1_Back_Touch_Manage = false;
}

void Lice_View::removeFrom() {
    if (Which_Level == 9) log("%s", "Lice_View: level 9 is not built yet");
    isLiceOpen = false;
    P1_Back_Touch_Manage = false;
    removeFromParent();
}

void Lice_View::removeFromClose() {
    isLiceOpen = false;
    P1_Back_Touch_Manage = false;
    removeFromParent();
}
