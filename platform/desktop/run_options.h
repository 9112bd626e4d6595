#pragma once
// The command line of `morrowvale`.

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

struct RunOptions {
    // Where and how the game runs.
    std::string assets = "assets";
    std::string writable;  // empty: the user's data folder
    std::optional<uint64_t> seed;
    std::string language;  // empty: from the environment
    std::string pictures;  // the device's pictures; empty: "pictures/" in the writable folder
    // An empty scene with one listening layer instead of the game (the
    // monkey's own test).
    bool emptyScene = false;
    // Where the game starts: "" the launch (splash, title), "map" the level
    // map, "level" level `startLevel` (1 to 10), "studio", "dressup".
    std::string start;
    int startLevel = 0;

    // Headless run.
    bool headless = false;
    std::string script;
    std::optional<double> seconds;
    std::string shots;
    std::optional<long> monkey;

    bool help = false;
};

// Parses argv; false with `error` set for an unknown option, a missing or
// bad value, or options that do not go together. The headless-only options
// (--script, --seconds, --shots, --monkey) imply --headless.
bool parseArguments(int argc, const char* const* argv, RunOptions& out, std::string& error);

const char* usageText();

}  // namespace desktop
