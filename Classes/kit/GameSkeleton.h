#pragma once
// The game's skeleton node: the runtime's node with the game's additions.
// Build every skeleton through it, as GameSkeleton::createWithFile(
// "Horse.json", "Horse.atlas", 1.0f):
//
// - Shared data: the files are parsed once per launch (SkeletonCache).
// - Drop shadow: setSlotsToSetupPose() turns the node into a shadow, every
//   slot coloured (0.1, 0.1, 0.1, 0.2), and it stays one: setToSetupPose()
//   puts the shadow colours back after resetting the pose. The shadow is
//   never switched off (setDropShadow(false) does nothing).
// - Mirror child: a child skeleton carrying MirrorChildTag gets every
//   setAnimation, addAnimation, clearTracks and setToSetupPose call made on
//   this node, before this node handles it. (The game's scenes drive their
//   shadows with explicit calls instead and never use the tag.)

#include <engine/skeleton/skeleton_animation.h>

#include <string>

constexpr int MirrorChildTag = 5678;

class GameSkeleton : public engine::SkeletonAnimation {
public:
    static GameSkeleton* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                        float scale = 1);

    GameSkeleton();
    bool initWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);

    engine::skeleton::TrackEntry* setAnimation(int track, const std::string& name, bool loop) override;
    engine::skeleton::TrackEntry* addAnimation(int track, const std::string& name, bool loop,
                                               float delay = 0) override;
    void clearTracks() override;
    void setToSetupPose() override;
    // The shadow switch: only setDropShadow(true).
    void setSlotsToSetupPose() override;

    void setDropShadow(bool on);
    bool getDropShadow() const { return dropShadow_; }

    static constexpr float ShadowShade = 0.1f;
    static constexpr float ShadowAlpha = 0.2f;

private:
    engine::SkeletonAnimation* mirrorChild() const;

    bool dropShadow_ = false;
};
