/*
 * Builds a skeleton from a base name and, from the same files, a second one that hangs behind it
 * as a child.
 */
#include "shell/ShadowedSkeleton.h"

#include "kit/GameSkeleton.h"

GameSkeleton* createCharacter(const std::string& baseName) {
    GameSkeleton* node = GameSkeleton::createWithFile(baseName + ".json", baseName + ".atlas", 1.0f);
    if (node) node->setToSetupPose();
    return node;
}

GameSkeleton* addDropShadow(GameSkeleton* owner, const std::string& baseName, const std::string& animation) {
    if (!owner) return nullptr;
    GameSkeleton* shadow = createCharacter(baseName);
    if (!shadow) return nullptr;
    // As a child the shadow follows the owner's moves and scale without further calls.
    owner->addChild(shadow, -1);
    shadow->setPosition(5, -5);
    if (!animation.empty()) shadow->setAnimation(1, animation, true);
    shadow->setSlotsToSetupPose();
    return shadow;
}
