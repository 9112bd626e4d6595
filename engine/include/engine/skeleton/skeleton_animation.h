#pragma once
// SkeletonAnimation: a node that shows one animated skeleton.
//
//   auto* horse = SkeletonAnimation::createWithFile("Horse.json", "Horse.atlas", 1.0f);
//   horse->setAnimation(0, "idle", true);
//   horse->addAnimation(0, "jump", false, 0);
//
// Shared data: the node asks the data provider for the parsed files by the
// JSON name, the atlas name and the scale. The default provider loads them
// for this node alone (the node then owns them); the game installs its own
// provider to share one parse between every node of the same files. Either
// way the data is held by shared pointer and is never freed under a node.
//
// Per node: a skeleton instance (bones, slot colours and attachments, draw
// order) and an animation state, advanced by the node's per-frame update
// (scheduled at creation, scaled by setTimeScale). An invisible node keeps
// its animations' time and listeners going but skips posing; a node whose
// tracks did not move (time scale 0, paused, nothing playing) costs nothing.
//
// Skeleton space is the node's own space: findBone() world values are in
// node coordinates, so a child node placed at a bone's world position sits
// on it. A negative node scale mirrors the drawing.
//
// Drawing: slots back to front in draw order; regions as quads, meshes as
// triangles; colour = slot colour x skeleton colour x node colour and
// opacity; a slot whose final alpha is 0 is not drawn. Children follow the
// usual z rules (negative z before the skeleton). Bounding boxes are kept
// but not drawn.
//
// Extension points for the game: setAnimation, addAnimation, clearTracks,
// clearTrack, setToSetupPose, setBonesToSetupPose and setSlotsToSetupPose
// are virtual. setToSetupPose resets bones and slots through the skeleton
// itself (not through the virtual setSlotsToSetupPose), and
// resetSlotsToSetupPose() always does the plain slot reset, so an override
// of setSlotsToSetupPose can still reach it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_asset.h"

namespace engine {

class SkeletonAnimation : public Node {
public:
    // Returns the shared data for (json file, atlas file, scale); never null
    // (an empty asset stands for files that could not be read). `owned` is
    // set true when the node is the data's only intended owner.
    using DataProvider = std::function<std::shared_ptr<const SkeletonAsset>(
        const std::string& jsonFile, const std::string& atlasFile, float scale, bool& owned)>;
    // Installs the provider used by every later construction; an empty
    // function puts back the default (load for this node alone).
    static void setDataProvider(DataProvider provider);
    static std::shared_ptr<const SkeletonAsset> defaultProvider(const std::string& jsonFile,
                                                                const std::string& atlasFile, float scale,
                                                                bool& owned);

    static SkeletonAnimation* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                             float scale = 1);
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonAsset> asset);

    SkeletonAnimation();
    ~SkeletonAnimation() override;
    bool initWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    bool initWithData(std::shared_ptr<const SkeletonAsset> asset, bool owned = false);

    // --- animations. A name the skeleton lacks logs
    // "Spine: Animation not found: <name>" and changes nothing (null result).
    virtual skeleton::TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    virtual skeleton::TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    virtual void clearTracks();
    virtual void clearTrack(int track = 0);
    skeleton::TrackEntry* getCurrent(int track = 0) const;
    // Multiplies the time the node's update passes to its animations.
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    // --- listeners (called after the state has changed; they may set, add
    // or clear animations, or remove the node)
    using StartListener = std::function<void(int trackIndex)>;
    using EndListener = std::function<void(int trackIndex)>;
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
    using EventListener = std::function<void(int trackIndex, const skeleton::Event& event)>;
    void setStartListener(StartListener l) { onStart_ = keep(std::move(l)); }
    void setEndListener(EndListener l) { onEnd_ = keep(std::move(l)); }
    void setCompleteListener(CompleteListener l) { onComplete_ = keep(std::move(l)); }
    void setEventListener(EventListener l) { onEvent_ = keep(std::move(l)); }

    // --- pose
    virtual void setToSetupPose();
    virtual void setBonesToSetupPose();
    virtual void setSlotsToSetupPose();
    // The plain slot reset (colours, attachments, draw order), whatever
    // setSlotsToSetupPose has been made to do.
    void resetSlotsToSetupPose();
    // Null when the skeleton has no such bone or slot.
    skeleton::Bone* findBone(const std::string& name) const;
    skeleton::Slot* findSlot(const std::string& name) const;
    // Shows an attachment on a slot (empty name: nothing). False if unknown.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    bool setSkin(const std::string& skinName);
    // Recomputes world transforms now (after changing bones by hand).
    void updateWorldTransform();

    // Skeleton colour, multiplied into every slot (0..1 each).
    void setSkeletonColor(const Color4F& c);
    const Color4F& getSkeletonColor() const;

    // Smallest rect around what the current pose draws, in the parent's
    // space (Node::boundingBox knows only the content size).
    Rect boundingBox() const override;
    // The same in the node's own space.
    Rect skeletonBounds() const;

    skeleton::Skeleton& getSkeleton() { return *skeleton_; }
    const skeleton::Skeleton& getSkeleton() const { return *skeleton_; }
    skeleton::AnimationState& getState() { return *state_; }
    const skeleton::AnimationState& getState() const { return *state_; }
    const std::shared_ptr<const SkeletonAsset>& getAsset() const { return asset_; }
    bool ownsSkeletonData() const { return ownsData_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
    void onStateEvent(const skeleton::AnimationStateEvent& e);
    void pose();
    // Growable scratch kept between frames, so drawing does not allocate.
    void reserveScratch();

    std::shared_ptr<const SkeletonAsset> asset_;
    std::unique_ptr<skeleton::Skeleton> skeleton_;
    std::unique_ptr<skeleton::AnimationState> state_;
    bool ownsData_ = false;
    float timeScale_ = 1;
    uint64_t posedAt_ = ~uint64_t(0);  // state change count last posed
    mutable std::vector<float> worldScratch_;
    std::vector<Vertex> vertexScratch_;
    // Held by shared pointer so a listener that replaces itself while it
    // runs stays alive until it returns, without copying it per call.
    template <class F>
    static std::shared_ptr<const F> keep(F f) {
        return f ? std::make_shared<const F>(std::move(f)) : nullptr;
    }
    std::shared_ptr<const StartListener> onStart_;
    std::shared_ptr<const EndListener> onEnd_;
    std::shared_ptr<const CompleteListener> onComplete_;
    std::shared_ptr<const EventListener> onEvent_;
};

}  // namespace engine
