#pragma once
// The one way out of a scene. A child presses fast: the back key twice, a
// button and then the back key, a timer firing into a fade. Every scene
// leaves through here, so that it leaves once:
//
// - start(node) marks the scene of `node` as leaving (touch and back key of
//   the calling layer off). A second start on the same scene is refused, and
//   openers (pop-ups, the language table) ask isLeaving() and stay shut.
// - replace(node, make) ends it: the actions and timers of the scene's whole
//   subtree stop (per-frame updates, the skeletons' breathing and the
//   particles, go on through the fade), then make() builds the next scene
//   and the director replaces the running one. The next scene is built only
//   when the director takes it, so a refused change sends no analytics,
//   starts no music and writes no globals; while the director cannot take it
//   (a transition still winding up), it is asked again each frame.
//
// A leave with a lead-in (a button's press, the level map's board) calls
// start at the press and replace when the lead-in ends; an immediate leave
// calls leave().

#include <functional>

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

namespace SceneLeave {

using SceneMaker = std::function<engine::Scene*()>;

// True once the scene holding `node` has started leaving.
bool isLeaving(const engine::Node* node);

// Starts the leave of the scene holding `node`; false (nothing done) when
// it is already leaving. A layer's touch and back key go off.
bool start(engine::Node* node);

// Stops the actions and timers of `node` and of everything under it.
void stopSubtree(engine::Node* node);

// Stops the scene's subtree and replaces the running scene with make(),
// built only when the director takes it (else asked again next frame).
void replace(engine::Node* node, SceneMaker make);

// start, then replace; false when the scene was already leaving.
bool leave(engine::Node* node, SceneMaker make);

}  // namespace SceneLeave
