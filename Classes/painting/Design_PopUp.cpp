/*
 * Builds the chooser, routes its touches and takes it out of its parent again. A touch acts when
 * it lands: an arrow leads to turnTo(), which hides thumbnails by scaling them to 0 and grows the
 * four of the new page, while a thumbnail's number goes into the global Select_Image. A pick ends
 * in Remove_PopUp() and a close in Close_PopUp(); both finish in leave(), which clears the flags
 * and then removes the node. The thumbnail arrays count from 1 and leave slot 0 unused.
 */
#include "painting/Design_PopUp.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/input/touch.h>

#include <cstdio>

#include "kit/DesignSprite.h"
#include "kit/GoogleAnalytics.h"
#include "painting/PaintToolShell.h"
#include "shell/Globals.h"

using engine::Point;
using engine::RefPtr;
using engine::Sprite;

namespace {

constexpr int kColouringLevel = 11;

RefPtr<Sprite> makeSprite(const char* file, Point at, float scale) {
    RefPtr<Sprite> s = PaintToolShell::part(file);
    s->setPosition(designPoint(at.x, at.y));
    s->setScale(scale);
    return s;
}

// Shrinks the node to 90% and back in 0.4 s, then runs the follow-up action if one is given. It
// ends at the uniform design factor, so the node must be one that rests at that scale.
void squeeze(engine::Node* node, engine::FiniteTimeAction* then = nullptr) {
    const float u = designFactorUniform();
    if (then)
        node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.9f * u),
                                                 engine::ScaleTo::create(0.2f, u), then));
    else
        node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.9f * u),
                                                 engine::ScaleTo::create(0.2f, u)));
}

}  // namespace

bool Design_PopUp::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    designPage = 1;
    isPaintImage = true;
    const float u = designFactorUniform();

    dimBackground = PaintToolShell::part("Complete_PopupBg.png");
    dimBackground->setPosition(designPoint(384, 512));
    // Each axis is stretched by its own factor, and by a fifth more. The background hangs on the
    // chooser itself, not on contentLayer, so it stands at full size while the content bounces in.
    dimBackground->setScale(designFactorX() * 1.2f, designFactorY() * 1.2f);
    addChild(dimBackground.get());

    contentLayer = RefPtr<engine::Layer>(engine::Layer::create());
    if (!contentLayer) return false;
    contentLayer->setContentSize(engine::Size(768 * designFactorX(), 1024 * designFactorY()));
    addChild(contentLayer.get());
    contentLayer->setScale(0);

    frameSprite = engine::RefPtr<Sprite>(designSprite("Paint_Poup.png", {384, 512}));
    if (!frameSprite) frameSprite = PaintToolShell::part("Paint_Poup.png");
    contentLayer->addChild(frameSprite.get());
    closeButton = makeSprite("Paint_Close.png", {665, 881}, u);
    contentLayer->addChild(closeButton.get());
    const Point places[4] = {{265, 662}, {505, 662}, {265, 380}, {505, 380}};
    for (int i = 1; i <= 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p11_Design_P%d.png", i);
        // The two pages share four places: picture 6 gives (6 - 1) % 4 = 1 and so stands at (505,
        // 662), the place of picture 2 on the first page.
        thumbnailPosition[i] = places[(i - 1) % 4];
        thumbnail[i] = makeSprite(name, thumbnailPosition[i], u);
        contentLayer->addChild(thumbnail[i].get());
        if (i >= 5) thumbnail[i]->setScale(0);
    }
    nextButton = makeSprite("Paint_Next.png", {650, 527}, u);
    contentLayer->addChild(nextButton.get());
    previousButton = makeSprite("Paint_Previous.png", {120, 527}, u);
    // Opacity doubles as the arrow's state: 255 can be pressed, while 180 fails the activeArrow
    // test in ccTouchesBegan. Page 1 has no page before it.
    previousButton->setOpacity(180);
    contentLayer->addChild(previousButton.get());

    engine::Audio::instance().playEffect("PopUp Window Entry.mp3");
    contentLayer->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f), engine::EaseBounceOut::create(engine::ScaleTo::create(1.0f, 1.0f))));
    GoogleAnalytics::sendScreen("morrowvale_Design_PopUp");
    setKeypadEnabled(true);
    return true;
}

void Design_PopUp::onExit() {
    // However the chooser goes (its own paths, the studio's scene replaced),
    // the studio must not stay blocked.
    isPaintImage = false;
    Layer::onExit();
}

void Design_PopUp::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty() || !touches.front()) return;
    const Point world = touches.front()->getLocation();
    touchPoint = convertToNodeSpace(world);
    using Shell = PaintToolShell;
    auto activeArrow = [&](const RefPtr<Sprite>& arrow) {
        return Shell::hit(arrow.get(), world) && Shell::idle(arrow.get()) && arrow->getOpacity() == 255;
    };
    if (activeArrow(nextButton)) {
        Tap_SND();
        squeeze(nextButton.get());
        Next_Design();
    } else if (activeArrow(previousButton)) {
        Tap_SND();
        squeeze(previousButton.get());
        Pre_Design();
    } else if (Shell::hit(closeButton.get(), world)) {
        Tap_SND();
        squeeze(closeButton.get());
        // Touches go off before the 0.5 s wait and the 1.0 s shrink, so no later touch can pick a
        // picture or start a second exit meanwhile.
        setTouchEnabled(false);
        contentLayer->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.5f),
                                     engine::EaseBounceIn::create(engine::ScaleTo::create(1.0f, 0.0f)),
                                     engine::CallFunc::create([this] { Close_PopUp(); })));
    }
    // Whatever happened above: the hidden page's thumbnails have no area.
    for (int i = 1; i <= 8; ++i) {
        // When the same touch has just turned the page, turnTo() has set all eight scales to 0, so
        // it cannot also pick a picture here.
        if (!Shell::hit(thumbnail[i].get(), world)) continue;
        Tap_SND();
        Select_Image = i;
        // During the 0.4 s squeeze another tap could overwrite Select_Image and start a second
        // exit, so touches end with the first pick.
        setTouchEnabled(false);
        squeeze(thumbnail[i].get(), engine::CallFunc::create([this] { Remove_PopUp(); }));
        return;
    }
}

void Design_PopUp::ccTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (!touches.empty() && touches.front()) touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void Design_PopUp::ccTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (touches.empty() || !touches.front()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    engine::log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
}

void Design_PopUp::keyBackClicked() {
    // The back key leaves at once, without the 1.5 s of wait and shrink that the close button goes
    // through.
    if (isPaintImage) Close_PopUp();
}

void Design_PopUp::turnTo(int page) {
    designPage = page;
    (page == 2 ? previousButton : nextButton)->setOpacity(255);
    (page == 2 ? nextButton : previousButton)->setOpacity(180);
    for (int i = 1; i <= 8; ++i) {
        // A thumbnail may still be growing from the last turn. Its action must stop before the
        // scale is reset, or it would bring a picture of the hidden page back.
        thumbnail[i]->stopAllActions();
        thumbnail[i]->setScale(0);
    }
    // Page 1 gives 1 to 4 and page 2 gives 4 * 2 - 3 = 5 to 8.
    for (int i = 4 * page - 3; i <= 4 * page; ++i)
        thumbnail[i]->runAction(
            engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, designFactorUniform())));
}

void Design_PopUp::Next_Design() {
    // There is no page 3: a call on the second page changes nothing.
    if (designPage == 1) turnTo(2);
}

void Design_PopUp::Pre_Design() {
    if (designPage == 2) turnTo(1);
}

void Design_PopUp::Tap_SND() { engine::Audio::instance().playEffect("tap button.mp3"); }

void Design_PopUp::leave() {
    isPaintImage = false;
    setTouchEnabled(false);
    setKeypadEnabled(false);
    // Removal comes last because it may release the last reference to this object; no member may
    // be touched after it.
    removeFromParent();
}

void Design_PopUp::Close_PopUp() {
    // Without a parent the chooser has left already, so a repeated call neither plays the sound
    // nor removes anything.
    if (!getParent()) return;
    engine::Audio::instance().playEffect("PopUp Window Exit.mp3");
    leave();
}

void Design_PopUp::Remove_PopUp() {
    if (!getParent()) return;
    engine::Audio::instance().playEffect("PopUp Window Exit.mp3");
    if (Which_Level == kColouringLevel) {
        // The studio is found through getParent(), so this has to happen before leave(). With any
        // other parent the pick is logged and the chooser still closes.
        if (auto* studio = dynamic_cast<ColouringPictureHost*>(getParent()))
            studio->ChangeBG();
        else
            engine::log("Design_PopUp: the parent is not the colouring studio, picture %d not loaded",
                        Select_Image);
    }
    leave();
}
