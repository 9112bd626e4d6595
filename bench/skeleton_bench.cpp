// Skeleton pose cost: 10 skeletons x 64 bones, each bone keyed by rotate,
// translate and scale timelines with bezier curves. Reports nanoseconds per
// bone per frame (animation apply + world transforms) and heap allocations
// per frame after warm-up (counted by replacing operator new), which must
// be zero. Also: a hidden node and a node with time scale 0 per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_asset.h"
#include "engine/skeleton/skeleton_json.h"

namespace {
std::atomic<long> g_allocs{0};
}

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine::skeleton;

constexpr int kSkeletons = 10;
constexpr int kBones = 64;
constexpr float kFrame = 1.0f / 60.0f;

// A chain of bones in a few branches, each keyed three ways.
std::string benchJson() {
    std::string bones = "{ \"name\": \"root\" }";
    std::string timelines;
    for (int i = 1; i < kBones; ++i) {
        std::string parent = (i % 8 == 1) ? "root" : "b" + std::to_string(i - 1);
        bones += ", { \"name\": \"b" + std::to_string(i) + "\", \"parent\": \"" + parent +
                 "\", \"x\": 10, \"length\": 10, \"rotation\": " + std::to_string(i * 3) + " }";
    }
    for (int i = 0; i < kBones; ++i) {
        std::string name = i == 0 ? "root" : "b" + std::to_string(i);
        if (i) timelines += ", ";
        timelines += "\"" + name + "\": {"
            "\"rotate\": [ { \"time\": 0, \"angle\": 0, \"curve\": [0.25, 0, 0.75, 1] }, { \"time\": 0.5, \"angle\": 20 },"
            "              { \"time\": 1, \"angle\": -15, \"curve\": [0.5, 0.1, 0.5, 0.9] }, { \"time\": 2, \"angle\": 0 } ],"
            "\"translate\": [ { \"time\": 0, \"x\": 0, \"y\": 0 }, { \"time\": 1, \"x\": 3, \"y\": -2 }, { \"time\": 2, \"x\": 0, \"y\": 0 } ],"
            "\"scale\": [ { \"time\": 0, \"x\": 1, \"y\": 1, \"curve\": [0.3, 0, 0.7, 1] }, { \"time\": 1, \"x\": 1.1, \"y\": 0.9 }, { \"time\": 2, \"x\": 1, \"y\": 1 } ] }";
    }
    return "{ \"skeleton\": { \"spine\": \"3.6.53\" }, \"bones\": [ " + bones + " ], \"animations\": { \"move\": { \"bones\": { " +
           timelines + " } } } }";
}

const SkeletonData& benchData() {
    static std::unique_ptr<SkeletonData> data = [] {
        engine::logbook::setEcho(false);
        return SkeletonJson::read(benchJson(), nullptr, 1, "bench.json");
    }();
    return *data;
}

void BM_PoseUpdate(benchmark::State& st) {
    const SkeletonData& data = benchData();
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<std::unique_ptr<AnimationState>> states;
    for (int i = 0; i < kSkeletons; ++i) {
        skeletons.push_back(std::make_unique<Skeleton>(data));
        states.push_back(std::make_unique<AnimationState>(data));
        states.back()->setAnimation(0, "move", true);
        states.back()->update(0.1f * static_cast<float>(i));
    }
    auto frame = [&] {
        for (int i = 0; i < kSkeletons; ++i) {
            states[i]->update(kFrame);
            states[i]->apply(*skeletons[i]);
            skeletons[i]->updateWorldTransform();
        }
    };
    for (int i = 0; i < 120; ++i) frame();  // warm-up
    long before = g_allocs.load();
    for (auto _ : st) {
        frame();
        benchmark::DoNotOptimize(skeletons[0]->bones().back().worldX);
    }
    long allocs = g_allocs.load() - before;
    st.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(st.iterations()));
    // Nanoseconds per bone per frame (the library prints the figure with an "s" suffix).
    st.counters["ns_per_bone"] = benchmark::Counter(static_cast<double>(st.iterations()) * kSkeletons * kBones * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (allocs != 0) st.SkipWithError("heap allocation on the steady path");
}
BENCHMARK(BM_PoseUpdate);

void nodeFrames(benchmark::State& st, bool hidden, float timeScale) {
    static std::shared_ptr<const engine::SkeletonAsset> asset =
        engine::SkeletonAsset::fromText(benchJson(), "", "bench.json", "bench.atlas", 1);
    std::vector<engine::RefPtr<engine::SkeletonAnimation>> nodes;
    for (int i = 0; i < kSkeletons; ++i) {
        nodes.emplace_back(engine::SkeletonAnimation::createWithData(asset));
        nodes.back()->setAnimation(0, "move", true);
        nodes.back()->setVisible(!hidden);
        nodes.back()->setTimeScale(timeScale);
    }
    for (int i = 0; i < 120; ++i)
        for (auto& n : nodes) n->update(kFrame);
    long before = g_allocs.load();
    for (auto _ : st)
        for (auto& n : nodes) n->update(kFrame);
    st.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(st.iterations()));
    st.counters["ns_per_bone"] = benchmark::Counter(static_cast<double>(st.iterations()) * kSkeletons * kBones * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NodeVisible(benchmark::State& st) { nodeFrames(st, false, 1); }
void BM_NodeHidden(benchmark::State& st) { nodeFrames(st, true, 1); }
void BM_NodePaused(benchmark::State& st) { nodeFrames(st, false, 0); }
BENCHMARK(BM_NodeVisible);
BENCHMARK(BM_NodeHidden);
BENCHMARK(BM_NodePaused);

}  // namespace
