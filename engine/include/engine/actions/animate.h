#pragma once
// Frame animation: a list of pictures shown one after the other on a sprite.
//
// A frame is an image file (shown as Sprite::initWithFile does: texture,
// rectangle and content size follow the picture) or a texture with an
// optional rectangle. Each frame lasts delayPerUnit x its delay units (1
// unless given). A missing file shows the texture cache's placeholder.

#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Sprite;
class Texture2D;

class Animation : public Ref {
public:
    struct Frame {
        std::string fileName;        // set for a file frame
        RefPtr<Texture2D> texture;   // set for a texture frame
        Rect rect;                   // of the texture; empty: the whole texture
        float delayUnits = 1;
    };

    static Animation* create();
    static Animation* createWithFiles(const std::vector<std::string>& files, float delayPerUnit,
                                      unsigned loops = 1);
    static Animation* createWithTextures(const std::vector<Texture2D*>& textures, float delayPerUnit,
                                         unsigned loops = 1);
    bool init() { return true; }

    void addSpriteFrameWithFileName(const std::string& fileName, float delayUnits = 1);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect = Rect(), float delayUnits = 1);

    const std::vector<Frame>& getFrames() const { return frames_; }
    std::size_t getFrameCount() const { return frames_.size(); }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds > 0 ? seconds : 0; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Show the sprite's own picture again when the animation ends by itself.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    float getTotalDelayUnits() const;
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

private:
    std::vector<Frame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Runs an Animation on a sprite (other nodes are left alone, with a log line).
// The first frame shows at the first step; each frame shows when its time
// comes, and a late frame never skips the last one.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_.get(); }
    // Index of the frame last shown (-1 before the first).
    int getCurrentFrameIndex() const { return shown_; }

private:
    void show(std::size_t index);

    RefPtr<Animation> animation_;
    std::vector<double> splits_;  // start of each frame, as a fraction of a loop
    WeakPtr<Sprite> sprite_;  // the target, when it is a sprite
    std::size_t nextFrame_ = 0;
    unsigned executedLoops_ = 0;
    int shown_ = -1;
    // What the sprite showed before, for restoring.
    std::string originalFile_;
    RefPtr<Texture2D> originalTexture_;
    Rect originalRect_;
};

}  // namespace engine
