// Fuzz target for the scene core: libFuzzer's bytes choose the changes the
// scene-mutation driver makes to a live scene from inside its callbacks
// (tests/support/engine/scene_mutator.h). A broken tree traps; memory faults
// are the sanitizers'.
#include <cstddef>
#include <cstdint>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "support/engine/scene_mutator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::logbook::setEcho(false);
    engine::logbook::clear();
    engine::Director::reset();
    const mvtest::MutationResult r = mvtest::mutateScenes(data, size, 600);
    if (!r.broken.empty()) __builtin_trap();
    if (!engine::logbook::errors().empty()) __builtin_trap();  // the driver makes only sound calls
    return 0;
}
