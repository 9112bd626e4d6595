/*
 * Turns an effect kind into engine actions on one node. The public overloads all end in run, which
 * reads the design factors and the node's position once and then picks the actions in a switch.
 * Helpers inside run cover the shared shapes, and runAfter puts the delay in front of the steps.
 * The actions play after the call has returned.
 */
#include "kit/EntryEffects.h"

#include <engine/actions/actions.h>
#include <engine/base/log.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <vector>

#include "shell/Globals.h"

using namespace engine;

namespace {

// Shake's path in units of fx (right) and fy (up) from where the node was;
// the last step is home.
constexpr float kShakePath[16][2] = {
    {3, 3},  {0, -4}, {-5, 0}, {3, 1}, {3, 3},  {0, -5}, {-5, 0}, {3, 3},
    {0, -4}, {-5, 0}, {3, 3},  {3, 3}, {0, -4}, {-5, 0}, {3, 3},  {0, 0},
};
// Sixteen steps of 0.03 s make a shake of 0.48 s, after the delay.
constexpr float kShakeStep = 0.03f;

// The list is taken by value, so putting the delay in front leaves the caller's list alone. A
// delay of 0.5 s before two scalings of 0.3 s gives a sequence of 1.1 s.
void runAfter(Node* node, float delay, std::vector<FiniteTimeAction*> steps) {
    steps.insert(steps.begin(), DelayTime::create(delay));
    node->runAction(Sequence::create(steps));
}

}  // namespace

// Passing the pointer on as a Node* needs the full class definitions, hence the includes of the
// sprite, menu and menu item headers.
void EntryEffects::EntryAction(Sprite* node, float duration, float delay, ActionEffects kind) {
    run(node, duration, delay, kind);
}
void EntryEffects::EntryAction(MenuItem* node, float duration, float delay, ActionEffects kind) {
    run(node, duration, delay, kind);
}
void EntryEffects::EntryAction(Menu* node, float duration, float delay, ActionEffects kind) {
    run(node, duration, delay, kind);
}
void EntryEffects::EntryAction(Sprite* node, float duration, ActionEffects kind) {
    run(node, duration, 0, kind);
}
void EntryEffects::EntryAction(MenuItem* node, float duration, ActionEffects kind) {
    run(node, duration, 0, kind);
}
void EntryEffects::EntryAction(Menu* node, float duration, ActionEffects kind) {
    run(node, duration, 0, kind);
}

void EntryEffects::run(Node* node, float duration, float delay, ActionEffects kind) {
    if (!node) {
        log("EntryEffects: no node for effect %d", static_cast<int>(kind));
        return;
    }
    const float fx = designFactorX();
    const float fy = designFactorY();
    const float s = designFactorUniform();
    // One screen of the design space on each axis.
    const float screenW = My_ScreenSize.width;
    const float screenH = My_ScreenSize.height;
    const Point home = node->getPosition();

    // The node jumps out first, then moves to the absolute home. With home (100, 200) and screenH
    // 1024, FromTop puts it at (100, 1224) and brings it back to (100, 200).
    auto comeBack = [&](Point offset) {
        node->setPosition(home + offset);
        runAfter(node, delay, {EaseElasticOut::create(MoveTo::create(duration, home), 1.0f)});
    };
    // Back-in pulls the node slightly the other way before it leaves. It is neither hidden nor
    // removed at the end, just left one screen away.
    auto goAway = [&](Point offset) {
        runAfter(node, delay, {EaseBackIn::create(MoveTo::create(duration, home + offset))});
    };
    // These scales are absolute, not factors on the node's own scale: a node that was at half size
    // still ends at the back values.
    auto scaleAndBack = [&](float toX, float toY, float backX, float backY) {
        runAfter(node, delay, {ScaleTo::create(duration, toX, toY), ScaleTo::create(duration, backX, backY)});
    };

    switch (kind) {
        case FromTop:
            comeBack({0, screenH});
            break;
        case FromBottom:
            comeBack({0, -screenH});
            break;
        case FromLeft:
            comeBack({-screenW, 0});
            break;
        case FromRight:
            comeBack({screenW, 0});
            break;
        case ToTop:
            // Not goAway, because this kind eases with elastic-out: it overshoots and then
            // settles.
            runAfter(node, delay,
                     {EaseElasticOut::create(MoveTo::create(duration, home + Point(0, screenH)), 1.0f)});
            break;
        case ToBottom:
            goAway({0, -screenH});
            break;
        case ToLeft:
            goAway({-screenW, 0});
            break;
        case ToRight:
            goAway({screenW, 0});
            break;
        case ShrinkBack:
            scaleAndBack(0.8f * s, 0.8f * s, s, s);
            break;
        case GrowBack:
            scaleAndBack(1.1f * s, 1.1f * s, s, s);
            break;
        case MirrorX:
            // A negative x scale flips the node. With fx = 1 the width goes 1, 0, -1 and back
            // through 0 to 1, so it ends unmirrored.
            scaleAndBack(-fx, fy, fx, fy);
            break;
        case MirrorY:
            scaleAndBack(fx, -fy, fx, fy);
            break;
        case JumpOnce:
            runAfter(node, delay, {JumpBy::create(duration, Point(0, 0), 40 * fy, 1)});
            break;
        case Shake: {
            // A shake on top of a shake starts from wherever the first one left the node.
            node->stopAllActions();
            // Read after the stop: a From* kind cut short here leaves the node where it had got
            // to, and the shake ends there.
            const Point from = node->getPosition();
            std::vector<FiniteTimeAction*> moves;
            // Each offset counts from the fixed start, not from the previous step: with fx = 2,
            // {-5, 0} is 10 units left of `from`.
            for (const auto& o : kShakePath)
                moves.push_back(MoveTo::create(kShakeStep, from + Point(o[0] * fx, o[1] * fy)));
            runAfter(node, delay, moves);
            break;
        }
        case Jelly:
            // Wide and tall alternate four times, then the fifth step evens both axes to s. A
            // duration of 0.1 s makes 0.5 s in all.
            node->runAction(Sequence::create(
                ScaleTo::create(duration, 1.2f * s, s), ScaleTo::create(duration, s, 1.2f * s),
                ScaleTo::create(duration, 1.2f * s, s), ScaleTo::create(duration, s, 1.2f * s),
                ScaleTo::create(duration, s)));
            break;
        default:
            break;  // not a kind: nothing runs
    }
}
