// The heaviest frames so far: the front walk (title, the first story, whose
// construction frame is the heaviest, the level map and every level board
// to its story page and level scene), run headless with drawing, each frame
// timed with its drawing finished (glFinish). Reports the worst frame and
// the median, the 99th percentile and how many frames took over 16 ms (the
// goal: none). Shots and dumps are skipped.
//
// On a loaded machine a frame can take long because it waited for a
// processor, not because of its own work; so each frame also reports the
// processor time the program used in it (all its threads, llvmpipe's
// included) and how long its threads sat runnable waiting for a processor
// (the kernel's scheduler statistics): "worst_cpu_ms", "over_16ms_cpu", and
// for the frames over 16 ms the least any of them waited ("slow_waited_ms").

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "headless_runner.h"
#include "run_options.h"
#include "script.h"

namespace {

using Clock = std::chrono::steady_clock;

double processCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Time the program's threads have spent runnable but not running, summed
// over its threads (0 where the kernel does not keep it).
double runQueueWaitMs() {
    double ms = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::FILE* f = std::fopen((task.path() / "schedstat").c_str(), "r");
        if (!f) continue;
        unsigned long long running = 0, waiting = 0;
        if (std::fscanf(f, "%llu %llu", &running, &waiting) == 2) ms += double(waiting) / 1e6;
        std::fclose(f);
    }
    return ms;
}

struct FrameCost {
    double wallMs, cpuMs, waitedMs;
    int line;  // of the walk script
};

void BM_FrontWalkFrames(benchmark::State& state) {
    engine::logbook::setEcho(false);
    desktop::Script script = desktop::loadScript(std::string(MV_FIXTURES) + "/front/walk.script");
    if (!script.ok()) {
        state.SkipWithError("the walk script does not read");
        return;
    }
    char folder[] = "/tmp/mv-frames-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<FrameCost> frames;
    double worst = 0;
    int worstLine = 0;
    for (auto _ : state) {
        desktop::RunOptions options;
        options.headless = true;
        options.writable = folder;
        options.assets = std::string(MV_FIXTURES) + "/front";
        options.seed = 1;
        desktop::HeadlessRunner runner(options);
        if (!runner.canDraw()) {
            state.SkipWithError("no GL context");
            break;
        }
        // Runs f, which runs one frame or more (an event: a tap two, a drag
        // one a move), and books each of its frames an equal share.
        auto timed = [&](auto&& f, int line) {
            unsigned long before = runner.framesRun();
            double waited0 = runQueueWaitMs(), cpu0 = processCpuMs();
            auto t0 = Clock::now();
            f();
            glFinish();
            double wall = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            double cpu = processCpuMs() - cpu0, waited = runQueueWaitMs() - waited0;
            const long count = std::max(1L, static_cast<long>(runner.framesRun() - before));
            const double n = double(count);
            for (long i = 0; i < count; ++i) frames.push_back({wall / n, cpu / n, waited / n, line});
            if (wall / n > worst) worst = wall / n, worstLine = line;
        };
        using Kind = desktop::ScriptCommand::Kind;
        for (const desktop::ScriptCommand& c : script.commands) {
            if (c.kind == Kind::Shot || c.kind == Kind::Dump) continue;
            if (c.kind == Kind::Wait) {
                long n = std::lround(c.seconds * 60.0);
                for (long i = 0; i < n; ++i) timed([&] { runner.frame(); }, c.line);
                continue;
            }
            timed([&] { runner.run(c); }, c.line);
        }
    }
    std::filesystem::remove_all(folder);
    std::vector<double> walls;
    double worstCpu = 0, slowWaited = 0;
    long overCpu = 0, over = 0;
    for (const FrameCost& f : frames) {
        walls.push_back(f.wallMs);
        worstCpu = std::max(worstCpu, f.cpuMs);
        if (f.cpuMs > 16.0) ++overCpu;
        if (f.wallMs <= 16.0) continue;
        slowWaited = over++ ? std::min(slowWaited, f.waitedMs) : f.waitedMs;
        std::fprintf(stderr,
                     "frame over 16 ms at line %d: %.1f ms, %.1f ms of processor, %.1f ms waiting for one\n",
                     f.line, f.wallMs, f.cpuMs, f.waitedMs);
    }
    std::sort(walls.begin(), walls.end());
    state.counters["frames"] = static_cast<double>(walls.size());
    state.counters["worst_ms"] = worst;
    state.counters["worst_at_line"] = worstLine;
    state.counters["median_ms"] = walls.empty() ? 0 : walls[walls.size() / 2];
    state.counters["p99_ms"] = walls.empty() ? 0 : walls[walls.size() * 99 / 100];
    state.counters["over_16ms"] = static_cast<double>(over);
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["over_16ms_cpu"] = static_cast<double>(overCpu);
    state.counters["slow_waited_ms"] = slowWaited;
}
BENCHMARK(BM_FrontWalkFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
