#pragma once
// A picture riding on one bone of a skeleton node: dirt, a bruise, a brush
// that moves with the body.
//
// The sprite is a child of the skeleton node. Each frame, once a bone is
// attached, it copies (in this order) the bone's world scale plus the scale
// offsets, the negated local rotation plus the rotation offset, and the
// bone's world position plus the position offsets; each copy can be
// switched off. Then, unless visibility is forced, it hides while track 0
// of the skeleton plays one of its excluded animations (with nothing on
// track 0 its visibility is left as it is).
//
// The bone name is copied. A bone the skeleton lacks is logged once, when
// attaching, and the sprite then stays where it is.

#include <engine/base/ref.h>
#include <engine/scene/sprite.h>
#include <engine/skeleton/skeleton_animation.h>

#include <string>
#include <vector>

class SkeletonSprite : public engine::Sprite {
public:
    // The sprite from `image` (through the texture cache), added to
    // `skeleton` as a child and updated every frame. Null for a null file name.
    static SkeletonSprite* create(const char* image, engine::SkeletonAnimation* skeleton);
    static SkeletonSprite* create(const char* image, const engine::Rect& rect,
                                  engine::SkeletonAnimation* skeleton);
    static SkeletonSprite* create();

    SkeletonSprite();

    virtual bool initWithFile(const char* file, engine::SkeletonAnimation* skeleton);
    virtual bool initWithFile(const char* file, const engine::Rect& rect,
                              engine::SkeletonAnimation* skeleton);

    void AttachBone(const char* bone);
    void AttachBone(const char* bone, float dx, float dy);
    void AttachBone(const char* bone, float dx, float dy, float scaleX, float scaleY, float rotation);

    void CanUpdateScaling(bool on) { updateScaling_ = on; }
    void CanUpdateRotation(bool on) { updateRotation_ = on; }
    void CanUpdatePosition(bool on) { updatePosition_ = on; }

    void SetOffsetPosition(float x, float y) {
        offsetX_ = x;
        offsetY_ = y;
    }
    void SetOffsetRotation(float r) { offsetRotation_ = r; }
    void SetOffsetScaleX(float s) { offsetScaleX_ = s; }
    void SetOffsetScaleY(float s) { offsetScaleY_ = s; }
    float GetOffsetX() const { return offsetX_; }
    float GetOffsetY() const { return offsetY_; }
    float GetOffsetRotation() const { return offsetRotation_; }
    float GetOffsetScaleX() const { return offsetScaleX_; }
    float GetOffsetScaleY() const { return offsetScaleY_; }

    // Null until AttachBone found the bone.
    engine::skeleton::Bone* GetBone() const;
    // The name given to AttachBone ("" before).
    const std::string& GetBoneName() const { return boneName_; }
    bool GetAttachedScaling() const { return updateScaling_; }
    bool GetAttachedRotation() const { return updateRotation_; }
    bool GetAttachedPosition() const { return updatePosition_; }
    engine::SkeletonAnimation* getSkeletonNode() const { return skeleton_.get(); }

    void SetForcedVisibility(bool on) { forcedVisibility_ = on; }
    bool GetForcedVisibility() const { return forcedVisibility_; }
    // Hide while track 0 plays `name`. A name the skeleton lacks is logged
    // and listed all the same.
    void ExcludedAnimationInList(const char* name);

    void update(float dt) override;

private:
    bool attach(engine::SkeletonAnimation* skeleton);
    // The attached bone, found again if the skeleton's instance was rebuilt.
    engine::skeleton::Bone* bone();

    engine::WeakPtr<engine::SkeletonAnimation> skeleton_;
    std::string boneName_;
    bool hasBone_ = false;  // AttachBone has been called with a name
    float offsetX_ = 0, offsetY_ = 0;
    float offsetScaleX_ = 0, offsetScaleY_ = 0;
    float offsetRotation_ = 0;
    bool updateScaling_ = true;
    bool updateRotation_ = true;
    bool updatePosition_ = true;
    bool forcedVisibility_ = false;
    std::vector<std::string> excludedAnimations_;
    engine::skeleton::Bone* attachedBone_ = nullptr;
    // The skeleton instance attachedBone_ belongs to.
    const engine::skeleton::Skeleton* boneOwner_ = nullptr;
};
