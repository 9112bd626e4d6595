/*
 * Keeps a sprite glued to one bone of a skeleton node. The file-based factories load the picture
 * and then attach it, which makes the sprite a child of the skeleton and starts the per-frame
 * update. AttachBone stores the bone's name and looks the bone up; update then copies its
 * transform plus offsets and sets visibility from track 0. The bone is a raw pointer, so it is
 * used only while the skeleton instance it came from is still the current one.
 */
#include "kit/SkeletonSprite.h"

#include <engine/base/log.h>
#include <engine/skeleton/animation.h>

#include <algorithm>

using namespace engine;

SkeletonSprite::SkeletonSprite() = default;

SkeletonSprite* SkeletonSprite::create(const char* image, SkeletonAnimation* skeleton) {
    auto* s = new SkeletonSprite();
    if (!s->initWithFile(image, skeleton)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

SkeletonSprite* SkeletonSprite::create(const char* image, const Rect& rect, SkeletonAnimation* skeleton) {
    auto* s = new SkeletonSprite();
    if (!s->initWithFile(image, rect, skeleton)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

// No attach here: the sprite has no skeleton and no scheduled update until initWithFile is called
// on it.
SkeletonSprite* SkeletonSprite::create() {
    auto* s = new SkeletonSprite();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool SkeletonSprite::initWithFile(const char* file, SkeletonAnimation* skeleton) {
    if (!file) {
        log("%s", "Invalid filename for sprite");
        return false;
    }
    // Loading comes before attach, so a sprite that create deletes on failure was never added to
    // the skeleton.
    if (!Sprite::initWithFile(file)) return false;
    return attach(skeleton);
}

bool SkeletonSprite::initWithFile(const char* file, const Rect& rect, SkeletonAnimation* skeleton) {
    if (!file) {
        log("%s", "Invalid filename for sprite");
        return false;
    }
    if (!Sprite::initWithFile(file, rect)) return false;
    return attach(skeleton);
}

bool SkeletonSprite::attach(SkeletonAnimation* skeleton) {
    skeleton_ = WeakPtr<SkeletonAnimation>(skeleton);
    scheduleUpdate();
    // Without a skeleton the sprite still exists, it just rides on nothing.
    if (!skeleton)
        log("SkeletonSprite: no skeleton for %s", getFileName().c_str());
    else
        skeleton->addChild(this);
    return true;
}

// Replaces any earlier bone. A null name detaches: update then leaves the last transform in place.
void SkeletonSprite::AttachBone(const char* name) {
    SkeletonAnimation* sk = skeleton_.get();
    boneName_ = name ? name : "";
    hasBone_ = name != nullptr;
    attachedBone_ = nullptr;
    boneOwner_ = nullptr;
    if (sk && name) {
        attachedBone_ = sk->findBone(boneName_);
        // Recorded even when the bone was not found, so bone() does not search again each frame.
        boneOwner_ = &sk->getSkeleton();
    }
    if (!attachedBone_) log("%s", "Argument must be non-NULL, Can not find Bone");
}

void SkeletonSprite::AttachBone(const char* name, float dx, float dy) {
    AttachBone(name);
    SetOffsetPosition(dx, dy);
}

// Scale offsets are added, not multiplied: 0 keeps the bone's scale, and 0.2 on a bone scale of
// 1.0 gives 1.2.
void SkeletonSprite::AttachBone(const char* name, float dx, float dy, float scaleX, float scaleY,
                                float rotation) {
    AttachBone(name, dx, dy);
    SetOffsetScaleX(scaleX);
    SetOffsetScaleY(scaleY);
    SetOffsetRotation(rotation);
}

// Does no new lookup, so after a rebuild it returns null until update has run bone().
skeleton::Bone* SkeletonSprite::GetBone() const {
    SkeletonAnimation* sk = skeleton_.get();
    if (!sk || &sk->getSkeleton() != boneOwner_) return nullptr;
    return attachedBone_;
}

skeleton::Bone* SkeletonSprite::bone() {
    SkeletonAnimation* sk = skeleton_.get();
    if (!sk || !hasBone_) return nullptr;
    // The node may have been given new data since: the old bone is gone with
    // the old instance, so look the name up again (quietly: it was logged once).
    if (&sk->getSkeleton() != boneOwner_) {
        boneOwner_ = &sk->getSkeleton();
        attachedBone_ = sk->findBone(boneName_);
    }
    return attachedBone_;
}

void SkeletonSprite::ExcludedAnimationInList(const char* name) {
    if (!name) {
        log("%s", "Invalid Animation Name");
        return;
    }
    SkeletonAnimation* sk = skeleton_.get();
    if (!sk || !sk->getSkeleton().data().findAnimation(name)) log("%s", "Invalid Animation Name");
    excludedAnimations_.emplace_back(name);
}

void SkeletonSprite::update(float) {
    SkeletonAnimation* sk = skeleton_.get();
    if (!sk) return;
    if (skeleton::Bone* b = bone()) {
        if (updateScaling_) {
            setScaleX(b->getWorldScaleX() + offsetScaleX_);
            setScaleY(b->getWorldScaleY() + offsetScaleY_);
        }
        // Bones turn counter-clockwise, nodes clockwise.
        if (updateRotation_) setRotation(offsetRotation_ - b->getRotation());
        // Offsets follow the skeleton's axes, not the bone's: bone (100, 50) with offset (10, -5)
        // gives (110, 45) at any bone rotation.
        if (updatePosition_) setPosition(b->getWorldX() + offsetX_, b->getWorldY() + offsetY_);
    }
    // Forcing does not show the sprite; it only leaves visibility to the caller.
    if (forcedVisibility_ || excludedAnimations_.empty()) return;
    if (const skeleton::TrackEntry* current = sk->getCurrent(0)) {
        const std::string& playing = current->getAnimationName();
        setVisible(std::find(excludedAnimations_.begin(), excludedAnimations_.end(), playing) ==
                   excludedAnimations_.end());
    }
}
