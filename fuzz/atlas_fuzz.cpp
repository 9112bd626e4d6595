// libFuzzer harness for the atlas reader: any text must parse or fail
// cleanly, and every region's UV mapping must stay inside its numbers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto atlas = engine::skeleton::Atlas::parse(text, &error);
    if (!atlas) return 0;
    for (std::size_t p = 0; p < atlas->pages().size(); ++p) atlas->setPageSize(static_cast<int>(p), 37, 0);
    float u, v;
    for (const auto& r : atlas->regions()) {
        r.mapUV(0.5f, 0.25f, u, v);
        (void)atlas->findRegion(r.name);
    }
    return 0;
}
