/*
 * Plays a list of pictures on a sprite as a timed action. An Animation holds the frames, each a
 * file or a texture with its own delay. Animate turns those delays into start fractions at init,
 * and update() compares the time it is given with them to choose the frame to load. A start finds
 * the sprite, rewinds the playback state and, if the animation asks for it, saves the sprite's own
 * picture, which stop() puts back.
 */
#include "engine/actions/animate.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/texture2d.h"
#include "engine/scene/sprite.h"

namespace engine {

Animation* Animation::create() { return createWith<Animation>(); }

Animation* Animation::createWithFiles(const std::vector<std::string>& files, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (const auto& f : files) a->addSpriteFrameWithFileName(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animation* Animation::createWithTextures(const std::vector<Texture2D*>& textures, float delayPerUnit,
                                         unsigned loops) {
    Animation* a = create();
    for (Texture2D* t : textures) a->addSpriteFrameWithTexture(t);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrameWithFileName(const std::string& fileName, float delayUnits) {
    Frame f;
    f.fileName = fileName;
    // A negative or NaN delay counts as 0, so the start fractions built from the delays never run
    // backwards.
    f.delayUnits = delayUnits > 0 ? delayUnits : 0;
    frames_.push_back(std::move(f));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect, float delayUnits) {
    if (!texture) {
        logError("Animation: null texture frame ignored");
        return;
    }
    Frame f;
    f.texture = texture;
    f.rect = rect;
    f.delayUnits = delayUnits > 0 ? delayUnits : 0;
    frames_.push_back(std::move(f));
}

float Animation::getTotalDelayUnits() const {
    // Summed in double, so many small delays lose less to rounding.
    double total = 0;
    for (const Frame& f : frames_) total += f.delayUnits;
    return static_cast<float>(total);
}

Animate* Animate::create(Animation* animation) {
    // init() reads the animation at once, so null has to be turned away here.
    if (!animation) {
        logError("Animate::create: null animation");
        return nullptr;
    }
    return createWith<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    animation_ = animation;
    double total = animation->getTotalDelayUnits();
    // One entry per frame, its start as a fraction of a loop: delays 1, 1 and 2 give 0, 0.25 and
    // 0.5. If the total is 0, each start is 0, so one update passes them all and shows the last
    // frame. The indexes must match the animation's frames, because show() uses them there.
    splits_.clear();
    splits_.reserve(animation->getFrameCount());
    double at = 0;
    for (const auto& f : animation->getFrames()) {
        splits_.push_back(total > 0 ? at / total : 0);
        at += f.delayUnits;
    }
    return initWithDuration(static_cast<float>(double(animation->getDuration()) * animation->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // On a target of another type sprite_ stays null, and update() then returns at once.
    sprite_ = dynamic_cast<Sprite*>(target);
    if (target && !sprite_) logError("Animate: the target is not a sprite; nothing is shown");
    nextFrame_ = 0;
    executedLoops_ = 0;
    shown_ = -1;
    if (sprite_ && animation_->getRestoreOriginalFrame()) {
        originalFile_ = sprite_->getFileName();
        originalTexture_ = sprite_->getTexture();
        originalRect_ = sprite_->getTextureRect();
    }
}

void Animate::show(std::size_t i) {
    const Animation::Frame& f = animation_->getFrames()[i];
    if (f.texture) {
        // A rect without a positive width and height counts as not given.
        if (f.rect.size.width > 0 && f.rect.size.height > 0) sprite_->initWithTexture(f.texture.get(), f.rect);
        else sprite_->initWithTexture(f.texture.get());
    } else {
        sprite_->initWithFile(f.fileName);
    }
    shown_ = static_cast<int>(i);
}

void Animate::update(float t) {
    if (!sprite_ || splits_.empty()) return;
    double local = t;
    unsigned loops = animation_->getLoops();
    // At t = 1 the last frame of the last loop stays; before that, t picks
    // the loop and the place in it.
    if (t < 1.0f && loops > 0) {
        double scaled = local * loops;
        // With 2 loops, t = 0.6 scales to 1.2, which is loop 1 at place 0.2. The max keeps
        // negative values out of the cast, which is undefined for them.
        auto loop = static_cast<unsigned>(std::max(0.0, std::floor(scaled)));
        // Only a later loop rewinds nextFrame_, so a falling t does not bring back frames already
        // passed.
        if (loop > executedLoops_) {
            nextFrame_ = 0;
            executedLoops_ = loop;
        }
        local = scaled - std::floor(scaled);
    }
    for (std::size_t i = nextFrame_; i < splits_.size(); ++i) {
        // A frame with delay 0 starts together with the next one and is passed unseen: delays 1, 0
        // and 1 start at 0, 0.5 and 0.5, and at 0.5 the third frame shows.
        if (splits_[i] > local) break;
        nextFrame_ = i + 1;
        // Frames passed within one step are skipped; only the last one shows.
        if (i + 1 == splits_.size() || splits_[i + 1] > local) show(i);
    }
}

void Animate::stop() {
    // This must come before the base stop(), which clears target_. A second stop() finds sprite_
    // null and restores nothing.
    if (sprite_ && animation_->getRestoreOriginalFrame() && target_) {
        if (!originalFile_.empty()) sprite_->initWithFile(originalFile_, originalRect_);
        else sprite_->initWithTexture(originalTexture_.get(), originalRect_);
    }
    sprite_ = nullptr;
    ActionInterval::stop();
}

// The copy shares the Animation and has only its playback state to itself.
Animate* Animate::clone() const { return create(animation_.get()); }

Animate* Animate::reverse() const {
    Animation* back = Animation::create();
    const auto& frames = animation_->getFrames();
    // Delays travel with their frames, so 1, 2 becomes 2, 1.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (it->texture) back->addSpriteFrameWithTexture(it->texture.get(), it->rect, it->delayUnits);
        else back->addSpriteFrameWithFileName(it->fileName, it->delayUnits);
    }
    back->setDelayPerUnit(animation_->getDelayPerUnit());
    back->setLoops(animation_->getLoops());
    back->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(back);
}

}  // namespace engine
