// The heaviest frames so far: the front walk (title, the first story, whose
// construction frame is the heaviest, the level map and every level board
// to its story page and level scene), run headless with drawing, each frame
// timed with its drawing finished (glFinish). Reports the worst frame and
// the median, the 99th percentile and how many frames took over 16 ms (the
// goal: none). Shots and dumps are skipped.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
    std::vector<double> frames;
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
        auto timed = [&](auto&& f, long count, int line) {
            auto t0 = Clock::now();
            f();
            glFinish();
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(count);
            frames.push_back(ms);
            if (ms > worst) worst = ms, worstLine = line;
        };
        using Kind = desktop::ScriptCommand::Kind;
        for (const desktop::ScriptCommand& c : script.commands) {
            if (c.kind == Kind::Shot || c.kind == Kind::Dump) continue;
            if (c.kind == Kind::Wait) {
                long n = std::lround(c.seconds * 60.0);
                for (long i = 0; i < n; ++i) timed([&] { runner.frame(); }, 1, c.line);
                continue;
            }
            // An event runs one frame or more (a tap two, a drag one a move).
            unsigned long before = runner.framesRun();
            auto t0 = Clock::now();
            runner.run(c);
            glFinish();
            long n = std::max(1L, static_cast<long>(runner.framesRun() - before));
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(n);
            for (long i = 0; i < n; ++i) frames.push_back(ms);
            if (ms > worst) worst = ms, worstLine = c.line;
        }
    }
    std::filesystem::remove_all(folder);
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["worst_ms"] = worst;
    state.counters["worst_at_line"] = worstLine;
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["p99_ms"] = frames.empty() ? 0 : frames[frames.size() * 99 / 100];
    state.counters["over_16ms"] =
        static_cast<double>(frames.end() - std::upper_bound(frames.begin(), frames.end(), 16.0));
}
BENCHMARK(BM_FrontWalkFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
