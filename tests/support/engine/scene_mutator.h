#pragma once
// Changes a live scene from inside its own callbacks, as the game does, with
// every choice read from a stream of bytes: nodes added, removed (with and
// without cleanup), reordered, kept alive outside the tree and added again;
// actions run and stopped, timers and updates scheduled and unscheduled,
// scenes replaced, pushed and popped (also during transitions), touches and
// the back key sent. Timers, updates, action callbacks and touch handlers
// each make further changes from where they run.
//
// After every frame the tree is checked: every child names its parent and
// every parent lists its children. Memory faults are the sanitizers' to
// find. Only calls a sound program makes are chosen, so the engine logs no
// error line.
//
// The suite runs it on seeded random bytes (a short run); the fuzz target
// fuzz/scene_mutation_fuzz.cpp runs it on libFuzzer's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace mvtest {

struct MutationResult {
    std::size_t changes = 0;    // changes made
    int frames = 0;             // frames stepped
    std::size_t mostNodes = 0;  // the most nodes alive at once
    std::string broken;         // the first broken rule of the tree, or empty
};

// Runs on the current director: a fresh scene is started, and when the bytes
// are used up (or `maxFrames` pass) the scene runs on for a second, the tree
// is checked a last time and the director is reset.
MutationResult mutateScenes(const uint8_t* data, std::size_t size, int maxFrames = 2000);

}  // namespace mvtest
