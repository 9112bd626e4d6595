#pragma once
// Tools for tests of hostile files: running a load in a child process that
// cannot hang or exhaust the test (a FIFO with no writer, /dev/zero), and
// watching which files are opened, as the kernel sees it.

#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace hostile {

struct ChildResult {
    bool finished = false;  // false: still running after the limit, then killed
    int status = -1;        // the child's exit status when it finished normally
    double seconds = 0;
};

inline unsigned long dataKilobytes() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmData:") {
            unsigned long kb = 0;
            in >> kb;
            return kb;
        }
        in.ignore(4096, '\n');
    }
    return 0;
}

// Runs `body` in a forked child whose memory may grow by 1 GiB at most, and
// waits up to `limit` seconds for it. The child exits with body's value.
inline ChildResult runInChild(const std::function<int()>& body, double limit = 5.0) {
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        rlimit cap{};
        cap.rlim_cur = cap.rlim_max = (dataKilobytes() + (1ul << 20)) * 1024;
        ::setrlimit(RLIMIT_DATA, &cap);
        ::alarm(static_cast<unsigned>(limit) + 5);  // never outlives the test
        int status = body();
        std::fflush(nullptr);
        ::_exit(status);
    }
    ChildResult r;
    if (pid < 0) return r;
    for (;;) {
        int st = 0;
        pid_t done = ::waitpid(pid, &st, WNOHANG);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == pid) {
            r.finished = WIFEXITED(st);
            r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            if (!WIFEXITED(st)) r.finished = true;
            return r;
        }
        if (r.seconds > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &st, 0);
            r.finished = false;
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Every open of a file in the watched folders (or of a watched folder
// itself) from the moment of construction.
class OpenWatch {
public:
    explicit OpenWatch(const std::vector<std::string>& folders) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (const auto& f : folders) {
            int wd = ::inotify_add_watch(fd_, f.c_str(), IN_OPEN);
            if (wd >= 0) folders_.push_back({wd, f});
        }
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watching() const { return fd_ >= 0 && !folders_.empty(); }

    // The paths opened since the last call.
    std::vector<std::string> opened() {
        std::vector<std::string> out;
        alignas(inotify_event) char buf[8192];
        for (;;) {
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                std::string folder;
                for (const auto& [wd, f] : folders_)
                    if (wd == e->wd) folder = f;
                out.push_back(e->len ? folder + "/" + e->name : folder);
                p += sizeof(inotify_event) + e->len;
            }
        }
        return out;
    }

private:
    int fd_ = -1;
    std::vector<std::pair<int, std::string>> folders_;
};

}  // namespace hostile
