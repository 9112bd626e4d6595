// morrowvale: the game in a window, or headless (--headless, --script,
// --monkey) with no display at all.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
#if defined(__SANITIZE_ADDRESS__)
    // Sanitized builds tear everything down, so the teardown stays checked.
    constexpr bool exitWhenDone = false;
#else
    constexpr bool exitWhenDone = true;
#endif
    if (options.headless) return desktop::runHeadless(options, exitWhenDone);
#if MV_HAVE_SDL
    return desktop::runWindow(options);
#elif defined(MV_WINDOW_PROGRAM)
    // The window lives in its own program, beside this one.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string window = (self.parent_path() / MV_WINDOW_PROGRAM).string();
    if (!ec) ::execv(window.c_str(), argv);
    std::fprintf(stderr, "morrowvale: cannot start the window program '%s' (%s); run it with --headless\n",
                 window.c_str(), ec ? ec.message().c_str() : std::strerror(errno));
    return 1;
#else
    std::fprintf(stderr, "morrowvale: built without SDL2, so there is no window; run it with --headless\n");
    return 1;
#endif
}
