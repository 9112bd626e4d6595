// Fuzz target for the settings store's file: whatever "settings.xml" holds,
// loading it never fails the game. A file that loads is written back by a
// flush and reads again to the same entries; one that does not is set aside
// and the store starts empty.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/store/settings.h"

namespace {
const std::string& folder() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "mv-settings-fuzz-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        return std::string(made) + "/";
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::Settings;
    engine::logbook::setEcho(false);
    engine::logbook::clear();
    const std::string& dir = folder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry, ec);
    std::ofstream(dir + "settings.xml", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Settings::resetForTests(dir);
    Settings* s = Settings::getInstance();
    const auto loaded = s->entries();
    for (const auto& [key, text] : loaded) {
        (void)s->getBoolForKey(key);
        (void)s->getIntegerForKey(key);
        (void)s->getFloatForKey(key);
        (void)s->getDoubleForKey(key);
        if (s->getStringForKey(key) != text) __builtin_trap();
    }
    s->setStringForKey("fuzz", std::string(reinterpret_cast<const char*>(data), size > 64 ? 64 : size));
    if (!s->flush()) __builtin_trap();
    const auto written = s->entries();
    Settings::resetForTests(dir);
    if (Settings::getInstance()->entries() != written) __builtin_trap();  // what a flush wrote reads back
    return 0;
}
