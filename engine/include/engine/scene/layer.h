#pragma once
// Layer: a full-screen node that can receive touches and the back key.
// Placed by its lower-left corner (it ignores the anchor for position) and
// scaled and rotated about its centre.

#include <vector>

#include "engine/scene/node.h"

namespace engine {

class Touch;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool on) { keypadEnabled_ = on; }
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Set-based handlers: every enabled layer gets every touch; none consumes it.
    virtual void ccTouchesBegan(const std::vector<Touch*>& touches);
    virtual void ccTouchesMoved(const std::vector<Touch*>& touches);
    virtual void ccTouchesEnded(const std::vector<Touch*>& touches);
    virtual void ccTouchesCancelled(const std::vector<Touch*>& touches);
    // The back key; the base handler does nothing.
    virtual void keyBackClicked();

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

}  // namespace engine
