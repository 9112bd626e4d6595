/*
 * Shows a hand and an arrow as hints to the player. init makes both sprites once and must run
 * first; later calls reuse them. Showing a hint stops the sprite's old actions, places it and
 * starts new ones, while hiding stops them, parks the sprite and makes it transparent. The touch
 * handlers only record where the first touch is.
 */
#include "kit/HintAnimation.h"

#include <engine/actions/actions.h>
#include <engine/base/ref.h>
#include <engine/input/touch.h>
#include <engine/scene/sprite.h>

#include "shell/Globals.h"

using namespace engine;

namespace {
// Start place of both sprites: well beyond any screen.
const Point kOffScreen{1000000, 1000000};
}  // namespace

bool HintAnimation::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);

    const float u = designFactorUniform();
    hintHand = Sprite::create("Tindrel Hand.png");
    hintHand->setScale(0.5f * u);
    hintHand->setRotation(0);
    hintHand->setPosition(kOffScreen);
    hintHand->setOpacity(0);
    addChild(hintHand);

    hintArrow = Sprite::create("Common_hint_Arrow.png");
    hintArrow->setScale(0.6f * u);
    hintArrow->setRotation(30);
    hintArrow->setPosition(kOffScreen);
    hintArrow->setOpacity(0);
    addChild(hintArrow);
    return true;
}

void HintAnimation::OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                                        int repeat, int moveTime) {
    const float fx = designFactorX();
    // Both ends shift right by the same 50 design units, so the path keeps its direction and
    // length. With fx = 2, a fromX of 300 becomes 400.
    const Point from(fromX + 50 * fx, fromY);
    const Point to(toX + 50 * fx, toY);

    hintHand->stopAllActions();
    hintHand->setRotation(0);
    // A blink stopped during its delay left the hand at scale 0.
    hintHand->setScale(0.5f * designFactorUniform());
    hintHand->setPosition(from);

    // A round stopped between its Hide and Show leaves the hand invisible, and HideHint does not
    // undo that; this Show does.
    hintHand->runAction(Sequence::create(DelayTime::create(delay), Show::create()));
    // The hand vanishes at the end, returns to the start unseen, waits 0.2 s and reappears. With
    // moveTime 2 a round lasts 2.2 s, and after the last one the hand rests visible at `from`.
    auto* round = Sequence::create(MoveTo::create(static_cast<float>(moveTime), to), Hide::create(),
                                   Place::create(from), DelayTime::create(0.2f), Show::create());
    // Callers pass -1 for "until hidden": as a count of rounds that is 4294967295.
    hintHand->runAction(Sequence::create(DelayTime::create(delay), FadeIn::create(0),
                                         Repeat::create(round, static_cast<unsigned>(repeat))));
}

void HintAnimation::HideHint() {
    hintHand->stopAllActions();
    hintHand->setPosition(parkedPoint());
    hintHand->setOpacity(0);
}

void HintAnimation::BlinkHint(Point p, float delay) {
    const float fx = designFactorX();
    const float fy = designFactorY();
    hintHand->setScale(0);
    hintHand->stopAllActions();
    // Restores the size once the delay is over, with separate x and y factors where the one-way
    // hint uses the uniform one.
    hintHand->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0, 0.5f * fx, 0.5f * fy)));
    hintHand->setRotation(0);
    // Needed when a one-way round was cut short while the hand was hidden.
    hintHand->setVisible(true);
    hintHand->setPosition(p);
    // The blinking starts now; scale 0 keeps it unseen until the delay is over.
    hintHand->runAction(RepeatForever::create(Sequence::create(
        FadeIn::create(0.5f), DelayTime::create(0.5f), FadeOut::create(0.3f), DelayTime::create(0.2f))));
}

void HintAnimation::Arrow_hint(Point p, float delay, int rotation) {
    hintArrow->stopAllActions();
    hintArrow->setPosition(p);
    hintArrow->setRotation(static_cast<float>(rotation));
    // Until the delay ends the opacity stays as it was: 0 after init or Hide_Arrow_hint, so the
    // arrow is unseen although it already bounces.
    hintArrow->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0, 255)));
    // The jump is in the layer's space, so a turned arrow still bounces upwards.
    hintArrow->runAction(RepeatForever::create(JumpBy::create(0.5f, Point(0, 0), 5, 1)));
}

void HintAnimation::Arrow_hint1(Point p, float delay, int rotation, int dx, int dy) {
    // dx and dy are added as they are, without the design factors.
    Arrow_hint(Point(p.x + static_cast<float>(dx), p.y + static_cast<float>(dy)), delay, rotation);
}

void HintAnimation::Hide_Arrow_hint() {
    hintArrow->stopAllActions();
    hintArrow->setPosition(parkedPoint());
    hintArrow->setOpacity(0);
}

void HintAnimation::recordTouch(const std::vector<Touch*>& touches) {
    // An empty list keeps the last point. The location is converted to this layer's space, the one
    // the hint sprites are placed in.
    if (!touches.empty() && touches.front()) touchPoint_ = convertToNodeSpace(touches.front()->getLocation());
}

// Lifting records too, so afterwards touchPoint_ holds where the finger left.
void HintAnimation::ccTouchesBegan(const std::vector<Touch*>& touches) { recordTouch(touches); }
void HintAnimation::ccTouchesMoved(const std::vector<Touch*>& touches) { recordTouch(touches); }
void HintAnimation::ccTouchesEnded(const std::vector<Touch*>& touches) { recordTouch(touches); }
