#pragma once
// The headless run's state dump: what a test or a person needs to see of the
// game at one moment, as JSON.
//
//   time, frame      the director's clock
//   scene            class of the running scene (a transition's own class)
//   layers           classes of the running scene's direct children
//   tree             the running scene and everything under it: class, tag,
//                    z, x, y, scaleX, scaleY, rotation, opacity, visible,
//                    actions (running), image (sprites), text (labels),
//                    slots drawn and tracks {track, animation, loop,
//                    queued} (skeletons), children
//   globals          every game global by name; arrays as (nested) arrays
//   settings         every stored key with its text
//   analytics        screen names sent, in order
//   host             host calls in order: {"call", "args"}
//   sounds           audio calls in order: {"t", "op", "file", "id"}
//   log              the log lines of the run
//   pictures         the device's pictures folder: {"file", "bytes", "width", "height"}
//
// Class names are the C++ names without namespace (Node::className()).

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Node;
}

namespace desktop {

nlohmann::json nodeTree(const engine::Node* node);
nlohmann::json globalsJson();
nlohmann::json stateDump();

// The dump as text. Bytes that are not UTF-8 (garbage host text, say) are
// replaced rather than failing the dump.
std::string dumpText(const nlohmann::json& dump);

// Writes stateDump() to `path` (atomically); false with a log line on failure.
bool writeStateDump(const std::string& path);

}  // namespace desktop
