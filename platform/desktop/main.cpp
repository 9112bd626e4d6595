// morrowvale: the game in a window, or headless (--headless, --script,
// --monkey) with no display at all.

#include <cstdio>
#include <string>

#include "headless_runner.h"
#include "run_options.h"
#if MV_HAVE_SDL
#include "window.h"
#endif

int main(int argc, char** argv) {
    desktop::RunOptions options;
    std::string error;
    if (!desktop::parseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "morrowvale: %s\n%s", error.c_str(), desktop::usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(desktop::usageText(), stdout);
        return 0;
    }
    if (options.headless) return desktop::runHeadless(options);
#if MV_HAVE_SDL
    return desktop::runWindow(options);
#else
    std::fprintf(stderr, "morrowvale: built without SDL2, so there is no window; run it with --headless\n");
    return 1;
#endif
}
