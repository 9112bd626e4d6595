/*
 * Loads an image and scales each axis by its own design factor, so the art may stretch unevenly;
 * the overload with a position builds on the other one.
 */
#include "kit/DesignSprite.h"

#include <engine/scene/sprite.h>

#include "shell/Globals.h"

engine::Sprite* designSprite(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setScaleX(designFactorX());
    sprite->setScaleY(designFactorY());
    return sprite;
}

engine::Sprite* designSprite(const std::string& file, engine::Point designAt) {
    engine::Sprite* sprite = designSprite(file);
    if (!sprite) return nullptr;
    sprite->setPosition(designPoint(designAt.x, designAt.y));
    return sprite;
}
