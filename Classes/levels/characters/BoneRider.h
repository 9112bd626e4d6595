#pragma once
// A sprite that rides a skeleton's bone: dirt, mud, germs, bruises and
// cobwebs on the character levels' sleepers. The table rows say where it
// sits and whether it follows the bone's scale and rotation.

#include <engine/base/geometry.h>

class GameSkeleton;
class SkeletonSprite;

struct BoneRider {
    const char* image = "";
    const char* bone = "";
    engine::Point offset;
    float scale = 1;
    float rotation = 0;
    bool followsScale = false;
    bool followsRotation = false;
};

// Null when the skeleton is missing or the sprite cannot be made.
SkeletonSprite* ride(GameSkeleton* skeleton, const BoneRider& r);
