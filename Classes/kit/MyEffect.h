#pragma once
// A quick squash-and-spring for a tool sprite that reaches its target:
// squashed to 40 % height in `squashTime`, then sprung back to the design
// scale (fx, fy) over `duration` under back-out.

namespace engine {
class Sprite;
}

class MyEffect {
public:
    MyEffect() = delete;

    static void SmartJelly(engine::Sprite* sprite, float duration, float squashTime);
};
