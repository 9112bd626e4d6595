// Fuzz target for the property-list reader (the language table, particle
// files): any text parses or fails with a reason, and whatever it gives can
// be walked and read as every type.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/plist/plist.h"

namespace {
void walk(const engine::PlistValue& v, int depth) {
    (void)v.asString();
    (void)v.asInt();
    (void)v.asReal();
    (void)v.asBool();
    (void)v.data().size();
    if (depth > 64) return;
    for (const auto& [key, value] : v.dict()) {
        (void)v[key];
        walk(value, depth + 1);
    }
    for (std::size_t i = 0; i < v.array().size(); ++i) walk(v[i], depth + 1);
    (void)v[-1];
    (void)v[v.size()];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::logbook::setEcho(false);
    engine::logbook::clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::PlistValue root = engine::plist::parseString(text, "fuzz.plist");
    if (!root.ok() && root.error().empty()) __builtin_trap();  // a failure always says why
    walk(root, 0);
    std::vector<uint8_t> bytes;
    (void)engine::plist::decodeBase64(text, bytes);
    return 0;
}
