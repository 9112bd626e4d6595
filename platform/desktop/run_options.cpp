/*
 * Turns the command line into a RunOptions in one pass over argv, then settles how the options
 * combine. Options are matched by name; those that take a value fetch it through one helper, which
 * also steps past it, and numbers go through two strict converters. The checks across options wait
 * until the pass is over, so the order on the command line does not matter to them. The first
 * problem ends the parse with false and a message, and out keeps whatever was stored before it.
 */
#include "run_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "script.h"

namespace desktop {
namespace {

// True when the whole of s is one number that fits T. from_chars stops at the first character it
// cannot use, so ptr must have reached the end: "12x" reads as 12 but is refused. Empty text, a
// leading space or plus sign and a value outside T's range fail too.
template <class T>
bool integer(std::string_view s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Same whole-text rule as integer(). from_chars also reads "inf" and "nan"; isfinite turns both
// away, and a nan would otherwise pass the caller's range test, where both comparisons with it are
// false.
bool decimal(std::string_view s, double& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// The limits in this text are typed by hand, so a change to a check in parseArguments, such as
// levels 1 to 10, has to be repeated here.
const char* usageText() {
    return "usage: morrowvale [options]\n"
           "  --assets DIR      the game's art and sounds (default ./assets)\n"
           "  --writable DIR    settings and saved pictures (default: the user's data folder)\n"
           "  --pictures DIR    where pictures saved to the gallery go (default: pictures/ in --writable)\n"
           "  --seed N          seed of the random source\n"
           "  --lang CODE       the device language, e.g. fr (default: from the locale)\n"
           "  --headless        no window: recording audio and host, off-screen drawing\n"
           "  --script FILE     headless: run the script's lines, then stop\n"
           "  --seconds N       headless: run N seconds of game time (no script; default 10)\n"
           "  --shots DIR       headless: a screenshot every second and at the end\n"
           "  --monkey N        headless: N seeded random events; fails on a crash or failed check\n"
           "  --start WHERE     start in map, level N (1 to 10), studio or dressup, built as the\n"
           "                    game builds it after the level map or the story page\n"
           "  --empty-scene     run an empty scene instead of the game\n";
}

// Writes only the fields of options that are given, so the defaults already in out stand for the
// rest. An option given twice keeps its last value.
bool parseArguments(int argc, const char* const* argv, RunOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the value and moves i onto it, so that the loop does not read
        // it as an option. Only a double dash is refused: "--monkey -5" hands on "-5", and the
        // count check then gives the more exact message.
        auto value = [&](std::string_view& v) {
            // The next option is not a value: "--lang --writable DIR" is a
            // forgotten language, not the language "--writable".
            if (i + 1 >= argc || std::string_view(argv[i + 1]).substr(0, 2) == "--") {
                error = std::string(arg) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this flag, so a bad option further along still makes the call
            // fail.
            out.help = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--empty-scene") {
            out.emptyScene = true;
        } else if (arg == "--assets" || arg == "--writable" || arg == "--lang" || arg == "--script" ||
                   arg == "--shots" || arg == "--pictures") {
            if (!value(v)) return false;
            // An empty argument would be lost silently: in fields such as writable and script, an
            // empty string stands for an option that was not given.
            if (v.empty()) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            if (arg == "--assets")
                out.assets = v;
            else if (arg == "--writable")
                out.writable = v;
            else if (arg == "--lang")
                out.language = v;
            else if (arg == "--script")
                out.script = v;
            else if (arg == "--pictures")
                out.pictures = v;
            else
                out.shots = v;
        } else if (arg == "--start") {
            if (!value(v)) return false;
            if (v == "level") {
                std::string_view n;
                int level = 0;
                // The level is a second value, so "--start level 3" uses up three arguments. The
                // message below replaces the one value() may have set, so a missing number and a
                // bad one read the same.
                if (!value(n) || !integer(n, level) || level < 1 || level > 10) {
                    error = "--start level takes a level from 1 to 10";
                    return false;
                }
                out.startLevel = level;
            } else if (v != "map" && v != "studio" && v != "dressup") {
                error = "--start takes map, level N, studio or dressup, not '" + std::string(v) + "'";
                return false;
            }
            out.start = v;
        } else if (arg == "--seed") {
            uint64_t seed = 0;
            if (!value(v)) return false;
            // Read as unsigned, so "-1" is refused rather than wrapped to a huge seed.
            if (!integer(v, seed)) {
                error = "--seed takes a whole number, not '" + std::string(v) + "'";
                return false;
            }
            out.seed = seed;
        } else if (arg == "--monkey") {
            long n = 0;
            if (!value(v)) return false;
            if (!integer(v, n) || n < 0) {
                error = "--monkey takes a count of events, not '" + std::string(v) + "'";
                return false;
            }
            out.monkey = n;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v)) return false;
            if (!decimal(v, s) || s < 0 || s > kMaxScriptWait) {
                error = "--seconds takes a number of seconds from 0 to " + std::to_string(int(kMaxScriptWait)) +
                        ", not '" + std::string(v) + "'";
                return false;
            }
            out.seconds = s;
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    // Asks whether seconds and monkey hold a value, not whether it is above zero: "--seconds 0"
    // and "--monkey 0" switch to headless as well.
    if (!out.script.empty() || out.seconds || !out.shots.empty() || out.monkey) out.headless = true;
    if (!out.start.empty() && out.emptyScene) {
        error = "--start is a place in the game: not with --empty-scene";
        return false;
    }
    if (out.monkey && (!out.script.empty() || out.seconds)) {
        error = "--monkey runs on its own: not with --script or --seconds";
        return false;
    }
    if (!out.script.empty() && out.seconds) {
        error = "--seconds is for runs without a script";
        return false;
    }
    return true;
}

}  // namespace desktop
