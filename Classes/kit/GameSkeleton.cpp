/*
 * Playback calls go first to the tagged child, if there is one, and then to the base class, so
 * both play the same animations. The shadow is one flag plus the slot colours: setDropShadow
 * writes both, and setToSetupPose uses the flag to colour the slots again after the reset.
 */
#include "kit/GameSkeleton.h"

#include "kit/SkeletonCache.h"

using namespace engine;

GameSkeleton* GameSkeleton::createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                           float scale) {
    auto* node = new GameSkeleton();
    // Not autoreleased yet, so a node that fails to load is deleted directly.
    if (!node->initWithFile(jsonFile, atlasFile, scale)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

GameSkeleton::GameSkeleton() = default;

bool GameSkeleton::initWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    // The launch installs the cache too; this keeps a node built before it shared all the same.
    SkeletonCache::install();
    return SkeletonAnimation::initWithFile(jsonFile, atlasFile, scale);
}

SkeletonAnimation* GameSkeleton::mirrorChild() const {
    // Looked up on each call, so the mirror may be added or removed at any time. A tagged child
    // that is not a skeleton gives null and is left out.
    return dynamic_cast<SkeletonAnimation*>(getChildByTag(MirrorChildTag));
}

skeleton::TrackEntry* GameSkeleton::setAnimation(int track, const std::string& name, bool loop) {
    RefPtr<GameSkeleton> keep(this);  // a listener of the mirror may remove us
    if (SkeletonAnimation* m = mirrorChild()) m->setAnimation(track, name, loop);
    // The caller gets this node's track entry only; changes made to it do not reach the mirror's.
    return SkeletonAnimation::setAnimation(track, name, loop);
}

skeleton::TrackEntry* GameSkeleton::addAnimation(int track, const std::string& name, bool loop, float delay) {
    RefPtr<GameSkeleton> keep(this);
    if (SkeletonAnimation* m = mirrorChild()) m->addAnimation(track, name, loop, delay);
    return SkeletonAnimation::addAnimation(track, name, loop, delay);
}

void GameSkeleton::clearTracks() {
    RefPtr<GameSkeleton> keep(this);
    if (SkeletonAnimation* m = mirrorChild()) m->clearTracks();
    SkeletonAnimation::clearTracks();
}

void GameSkeleton::setToSetupPose() {
    if (SkeletonAnimation* m = mirrorChild()) m->setToSetupPose();
    SkeletonAnimation::setToSetupPose();
    // A shadow stays a shadow after a pose reset.
    if (dropShadow_) setDropShadow(true);
}

// The base version is not called, so this override only recolours the slots.
void GameSkeleton::setSlotsToSetupPose() { setDropShadow(true); }

void GameSkeleton::setDropShadow(bool on) {
    if (!on) return;
    dropShadow_ = true;
    for (skeleton::Slot& slot : getSkeleton().slots())
        slot.color = Color4F{ShadowShade, ShadowShade, ShadowShade, ShadowAlpha};
}
