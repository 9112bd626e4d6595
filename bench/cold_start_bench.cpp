// Cold start of the headless game to its first frame: a fresh process of
// `morrowvale --headless --seconds 0` (start, the first frame drawn, exit),
// against the floor measured in the same run, interleaved: a bare program
// that makes the same surfaceless EGL context and clears one frame
// (bare_egl_frame), and the same with one shader compiled and one quad
// drawn (bare_egl_frame --draw). "x_bare" and "x_drawn" are the ratios of
// the medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the program to its end with its output thrown away; milliseconds, or
// a negative number if it failed.
double runMs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ColdStartHeadless(benchmark::State& state) {
    char folder[] = "/tmp/mv-cold-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<double> game, bare, drawn;
    for (auto _ : state) {
        double g = runMs(
            {MV_GAME_PROGRAM, "--headless", "--seconds", "0", "--writable", folder, "--assets", folder});
        double b = runMs({MV_BARE_PROGRAM});
        double q = runMs({MV_BARE_PROGRAM, "--draw"});
        if (g < 0 || b < 0 || q < 0) {
            state.SkipWithError("a program failed");
            break;
        }
        game.push_back(g), bare.push_back(b), drawn.push_back(q);
        state.SetIterationTime(g / 1000);
    }
    std::string rm = std::string("rm -rf ") + folder;
    if (std::system(rm.c_str()) != 0) state.SetLabel("temporary folder left behind");
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double g = median(game), b = median(bare), q = median(drawn);
    state.counters["game_ms"] = g;
    state.counters["bare_ms"] = b;
    state.counters["drawn_ms"] = q;
    state.counters["x_bare"] = b > 0 ? g / b : 0;
    state.counters["x_drawn"] = q > 0 ? g / q : 0;
}
BENCHMARK(BM_ColdStartHeadless)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
