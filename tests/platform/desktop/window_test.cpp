// The window program when its display goes away: it notices at once, says
// so, and leaves its settings written. Runs under a virtual X server of its
// own, and is skipped where there is none.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/engine/engine_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& args, const std::string& display, int outFd) {
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(outFd, STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Waits up to `seconds` for the child; its exit status, or -1 if it is still running.
int waitFor(pid_t pid, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        int st = 0;
        if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Window, ExitsAtOnceWhenTheDisplayGoesAway) {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb here";
    if (std::string(MV_GAME_BINARY).empty()) GTEST_SKIP() << "built without a window";
    const std::string dir = mvtest::makeTempDir();
    // Xvfb picks a free display and writes its number down.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int quiet = ::open("/dev/null", O_WRONLY);
    pid_t server = ::fork();
    if (server == 0) {
        ::close(fds[0]);
        ::dup2(quiet, STDERR_FILENO);
        std::string fd = std::to_string(fds[1]);
        ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1280x24", "-nolisten",
                "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";

    const std::string log = dir + "window.log";
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t game = spawn({MV_GAME_BINARY, "--writable", dir + "writable", "--assets", dir + "no-assets", "--start",
                        "map"},
                       ":" + number, out);
    ::close(out);
    // Up and drawing: the map, built after the first frame, has asked for
    // its pictures. (A loaded machine may take a while to get there.)
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && readAll(log).find("Level_bg.png") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int early = waitFor(game, 0);
    ASSERT_EQ(early, -1) << "the window program ended before its display did:\n" << readAll(log);

    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    const auto lost = Clock::now();
    const int status = waitFor(game, 20);
    const double seconds = std::chrono::duration<double>(Clock::now() - lost).count();
    if (status == -1) {
        ::kill(game, SIGKILL);
        ::waitpid(game, nullptr, 0);
    }
    EXPECT_NE(status, -1) << "still running " << seconds << " s after the display went away";
    EXPECT_LT(seconds, 10.0);  // without the watch: 25 s and more
    EXPECT_EQ(status, 1);
    const std::string said = readAll(log);
    EXPECT_NE(said.find("morrowvale: the display went away"), std::string::npos) << said;
    EXPECT_NE(said.find("settings saved"), std::string::npos) << said;
    EXPECT_NE(readAll(dir + "writable/settings.xml").find("<settings>"), std::string::npos);
    ::close(quiet);
    std::filesystem::remove_all(dir);
}

}  // namespace
