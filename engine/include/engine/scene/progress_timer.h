#pragma once
// ProgressTimer: shows part of a sprite as a bar.
//
// The bar grows out of the midpoint (fractions of the sprite's box) along
// the axes the change rate selects: midpoint (0, 0.5) with rate (1, 0) fills
// from the left edge, full height. Rate (0, 1) with midpoint (0.5, 0) fills
// from the bottom; (1, 1) with (0.5, 0.5) grows from the centre both ways.
// The percentage is kept clamped to 0..100.
//
// The timer draws its sprite's picture, tint, opacity and flips in its own
// box (content size = the sprite's); the sprite's position is not used.

#include "engine/actions/action.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setMidpoint(Point p);
    Point getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Point r);
    Point getBarChangeRate() const { return rate_; }
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    // Forwarded to the sprite, which is what is drawn.
    void setOpacity(int opacity) override;
    void setColor(const Color3B& c) override;

    // The shown part of the sprite's box, as fractions (x from the left,
    // y from the bottom).
    Rect shownFraction() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    ProgressTimer();

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Bar;
    Point midpoint_{0.5f, 0.5f};
    Point rate_{1, 1};
    float percentage_ = 0;
};

// Runs a ProgressTimer's percentage from where it is to a value.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

protected:
    float from_ = 0, to_ = 0;
};

// Runs a ProgressTimer's percentage from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool init(float duration, float fromPercent, float toPercent);
    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

protected:
    float from_ = 0, to_ = 0;
};

}  // namespace engine
