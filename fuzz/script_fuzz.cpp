// Fuzz target for the headless runner's script reader: any text gives
// commands and line errors, and every command it accepts stays inside the
// screen, the finger ids and an hour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const desktop::Script script = desktop::parseScript(text);
    auto onScreen = [](float x, float y) { return x >= 0 && x <= 768 && y >= 0 && y <= 1024; };
    for (const desktop::ScriptCommand& c : script.commands) {
        if (!onScreen(c.x, c.y) || !onScreen(c.x2, c.y2)) __builtin_trap();
        if (!std::isfinite(c.seconds) || c.seconds < 0 || c.seconds > 3600) __builtin_trap();
        if (c.id < 0 || c.id > desktop::kMaxScriptFinger) __builtin_trap();
    }
    return 0;
}
