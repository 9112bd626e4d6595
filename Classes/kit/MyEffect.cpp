/*
 * Plays a two-step scale animation on a sprite.
 */
#include "kit/MyEffect.h"

#include <engine/actions/actions.h>
#include <engine/base/log.h>
#include <engine/scene/sprite.h>

#include "shell/Globals.h"

using namespace engine;

void MyEffect::SmartJelly(Sprite* sprite, float duration, float squashTime) {
    if (!sprite) {
        log("%s", "MyEffect::SmartJelly: no sprite");
        return;
    }
    // Absolute design scales, so the sprite always ends at its design size.
    const float fx = designFactorX();
    const float fy = designFactorY();
    // The width goes straight to fx while the height dips: with fy = 1.5 it shrinks to 0.6, then
    // springs back to 1.5.
    sprite->runAction(Sequence::create(ScaleTo::create(squashTime, fx, 0.4f * fy),
                                       EaseBackOut::create(ScaleTo::create(duration, fx, fy))));
}
