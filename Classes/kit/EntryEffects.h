#pragma once
// Canned animations that bring nodes on screen, send them off and make them
// bounce. All sizes come from the design space (My_ScreenSize): one screen
// width or height, the x and y factors fx and fy and the uniform scale s.
//
// Positions are read when EntryAction is called: a node already moving
// still ends relative to where it was at the call. The From* kinds move the
// node off screen at once, so it waits there during the delay. Only Shake
// stops the node's other actions; every other kind runs beside them.
//
//   FromTop/Bottom/Left/Right  off by one screen, then back under elastic-out (period 1)
//   ToTop                      one screen up under elastic-out (period 1)
//   ToBottom/Left/Right        one screen away under back-in
//   ShrinkBack, GrowBack       to 0.8 s / 1.1 s, then to s, each over the duration
//   MirrorX, MirrorY           to (-fx, fy) / (fx, -fy), then to (fx, fy)
//   JumpOnce                   one jump in place, 40 fy high, over the duration
//   Shake                      sixteen 0.03 s moves about the current position (duration unused)
//   Jelly                      five squashes of the duration each; the delay is not used
//
// A kind outside 0..14 does nothing.

namespace engine {
class Menu;
class MenuItem;
class Node;
class Sprite;
}  // namespace engine

enum ActionEffects : int {
    FromTop = 0,
    FromBottom,
    FromLeft,
    FromRight,
    ToTop,
    ToBottom,
    ToLeft,
    ToRight,
    ShrinkBack,
    GrowBack,
    MirrorX,
    MirrorY,
    JumpOnce,
    Shake,
    Jelly,
};

class EntryEffects {
public:
    EntryEffects() = delete;

    static void EntryAction(engine::Sprite* node, float duration, float delay, ActionEffects kind);
    static void EntryAction(engine::MenuItem* node, float duration, float delay, ActionEffects kind);
    static void EntryAction(engine::Menu* node, float duration, float delay, ActionEffects kind);

    // The same with no delay.
    static void EntryAction(engine::Sprite* node, float duration, ActionEffects kind);
    static void EntryAction(engine::MenuItem* node, float duration, ActionEffects kind);
    static void EntryAction(engine::Menu* node, float duration, ActionEffects kind);

private:
    static void run(engine::Node* node, float duration, float delay, ActionEffects kind);
};
