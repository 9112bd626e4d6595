/*
 * Makes a sprite from one table row, sets its own scale and rotation, then attaches it to the
 * named bone; adding it to a parent is left to the caller.
 */
#include "levels/characters/BoneRider.h"

#include "kit/GameSkeleton.h"
#include "kit/SkeletonSprite.h"

SkeletonSprite* ride(GameSkeleton* skeleton, const BoneRider& r) {
    if (!skeleton) return nullptr;
    SkeletonSprite* s = SkeletonSprite::create(r.image, skeleton);
    if (!s) return nullptr;
    s->CanUpdateScaling(r.followsScale);
    s->CanUpdateRotation(r.followsRotation);
    s->setScale(r.scale);
    s->setRotation(r.rotation);
    s->AttachBone(r.bone, r.offset.x, r.offset.y);
    return s;
}
