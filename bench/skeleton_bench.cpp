// Skeleton pose cost: 10 skeletons x 64 bones, each bone keyed by rotate,
// translate and scale timelines with bezier curves. Reports nanoseconds per
// bone per frame (animation apply + world transforms) beside a plain
// reference doing the same work in the same run (the same keys, curves and
// times, sampled and put into world transforms by a loop over structs,
// checked to give the same transforms), their ratio ("x_plain"), and heap
// allocations per frame after warm-up (counted by replacing operator new),
// which must be zero. Also: a hidden node and a node with time scale 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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
// Times the posing of skeletons against hand-written structs, and then the updates of whole
// animation nodes by themselves. One generated JSON text feeds the engine in both; the structs
// repeat its bones and keys by hand, so a change to one must be made in the other. The pose
// benchmark steps both sides by the same times, compares their transforms, and then times them in
// turn, frame by frame. Each benchmark warms up for 120 frames before it reads the shared
// allocation counter.
std::atomic<long> g_allocs{0};
}

// A size of 0 asks malloc for one byte, since this form may not return null. The array form
// forwards here and so counts once.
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
        // Every eighth bone starts a new branch at the root: b1 to b8 form one chain, b9 to b16
        // the next, and the last, b57 to b63, has seven bones. Each parent is listed before its
        // children.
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
    // Parsed once, on the first call, and kept until the process exits, so the skeletons and
    // states built on the reference do not outlive it.
    static std::unique_ptr<SkeletonData> data = [] {
        engine::logbook::setEcho(false);
        return SkeletonJson::read(benchJson(), nullptr, 1, "bench.json");
    }();
    return *data;
}

// ---- the plain reference: the bench skeleton's bones and keys as structs

constexpr int kSamples = 10;
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;

// bezier and samples describe the stretch from this key to the next. samples holds x, y pairs
// along the curve, without its start at (0, 0). Rotation uses v0 alone.
struct PlainKey {
    float time, v0, v1;
    bool bezier;
    float samples[kSamples * 2];
};

struct PlainTimeline {
    PlainKey keys[4];
    int count = 0;
    int last = 0;  // key found last frame
    void add(float time, float v0, float v1) { keys[count++] = {time, v0, v1, false, {}}; }
    // Shapes the key added last, so it must follow that key's add directly. The curve ends at (1,
    // 1) and is stored at ten even steps of its parameter: for 0.25, 0, 0.75, 1 the fifth point is
    // x = 0.09375 + 0.28125 + 0.125 = 0.5 and y = 0.375 + 0.125 = 0.5.
    void bezier(float cx1, float cy1, float cx2, float cy2) {
        PlainKey& k = keys[count - 1];
        k.bezier = true;
        for (int i = 1; i <= kSamples; ++i) {
            float t = static_cast<float>(i) / kSamples, u = 1 - t;
            float b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
            k.samples[(i - 1) * 2] = b1 * cx1 + b2 * cx2 + b3;
            k.samples[(i - 1) * 2 + 1] = b1 * cy1 + b2 * cy2 + b3;
        }
    }
    // Values at t (t within the keys' times), looking on from last frame's key.
    void sample(float t, float& o0, float& o1, bool angle) {
        const PlainKey& end = keys[count - 1];
        if (t >= end.time) {
            o0 = end.v0, o1 = end.v1;
            return;
        }
        // Time has fallen back because the animation looped, so the search starts again at the
        // first key. The return above for times at or past the end key keeps last + 1 within the
        // keys.
        if (t < keys[last].time) last = 0;
        while (t >= keys[last + 1].time) ++last;
        const PlainKey& a = keys[last];
        const PlainKey& b = keys[last + 1];
        float span = b.time - a.time;
        float p = span > 0 ? (t - a.time) / span : 1;
        p = p < 0 ? 0 : (p > 1 ? 1 : p);
        if (a.bezier) {
            float px = 0, py = 0, q = py;
            bool found = false;
            for (int i = 0; i < kSamples && !found; ++i) {
                float x = a.samples[i * 2], y = a.samples[i * 2 + 1];
                // The first sample at or past p ends the search, and the value is read off the
                // straight line from the point before it. If rounding leaves p beyond the final x,
                // the last y is used.
                if (x >= p) {
                    float dx = x - px;
                    q = dx > 0 ? py + (y - py) * (p - px) / dx : y;
                    found = true;
                }
                px = x, py = y;
            }
            p = found ? q : py;
        }
        if (angle) {
            float d = b.v0 - a.v0;
            // Turns the short way round: a difference of 270 becomes 270 - 360 * 1 = -90. The
            // bench keys differ by at most 35 degrees and pass unchanged.
            if (!(d >= -180 && d <= 180)) d = d - 360 * std::floor((d + 180) / 360);
            o0 = a.v0 + d * p;
        } else {
            o0 = a.v0 + (b.v0 - a.v0) * p;
            o1 = a.v1 + (b.v1 - a.v1) * p;
        }
    }
};

// The last six floats take a point from the bone to the world: x = a * lx + b * ly + worldX and y
// = c * lx + d * ly + worldY. parent is an index into the same skeleton's bones, -1 for the root.
struct PlainBone {
    int parent;
    float setupX, setupY, setupRotation;
    PlainTimeline rotate, translate, scale;
    float a, b, c, d, worldX, worldY;
};

struct PlainSkeleton {
    std::vector<PlainBone> bones;
    float time = 0;
    PlainSkeleton() {
        bones.resize(kBones);
        for (int i = 0; i < kBones; ++i) {
            PlainBone& b = bones[i];
            b.parent = i == 0 ? -1 : (i % 8 == 1 ? 0 : i - 1);
            b.setupX = i == 0 ? 0 : 10;
            b.setupY = 0;
            b.setupRotation = i == 0 ? 0 : static_cast<float>(i * 3);
            b.rotate.add(0, 0, 0), b.rotate.bezier(0.25f, 0, 0.75f, 1);
            b.rotate.add(0.5f, 20, 0), b.rotate.add(1, -15, 0), b.rotate.bezier(0.5f, 0.1f, 0.5f, 0.9f);
            b.rotate.add(2, 0, 0);
            b.translate.add(0, 0, 0), b.translate.add(1, 3, -2), b.translate.add(2, 0, 0);
            b.scale.add(0, 1, 1), b.scale.bezier(0.3f, 0, 0.7f, 1);
            b.scale.add(1, 1.1f, 0.9f), b.scale.add(2, 1, 1);
        }
    }
    void frame(float dt) {
        time += dt;
        // The keys span two seconds, so a time of 2.5 gives 0.5; t stays below the last key's
        // time.
        float t = std::fmod(time, 2.0f);
        // One pass is enough because a parent stands before its children and already has this
        // frame's transform when they read it.
        for (PlainBone& b : bones) {
            float r, unused, tx, ty, sx, sy;
            b.rotate.sample(t, r, unused, true);
            b.translate.sample(t, tx, ty, false);
            b.scale.sample(t, sx, sy, false);
            float lx = b.setupX + tx, ly = b.setupY + ty, rot = (b.setupRotation + r) * kDegRad;
            float cs = std::cos(rot), sn = std::sin(rot);
            // sx stretches the bone's x axis (la, lc) and sy its y axis (lb, ld), before the
            // rotation. At 90 degrees with 1.1 and 0.9 the four come to 0, -0.9, 1.1 and 0.
            float la = cs * sx, lb = -sn * sy, lc = sn * sx, ld = cs * sy;
            if (b.parent < 0) {
                b.a = la, b.b = lb, b.c = lc, b.d = ld, b.worldX = lx, b.worldY = ly;
                continue;
            }
            const PlainBone& p = bones[static_cast<std::size_t>(b.parent)];
            b.worldX = p.a * lx + p.b * ly + p.worldX;
            b.worldY = p.c * lx + p.d * ly + p.worldY;
            b.a = p.a * la + p.b * lc;
            b.b = p.a * lb + p.b * ld;
            b.c = p.c * la + p.d * lc;
            b.d = p.c * lb + p.d * ld;
        }
    }
};

template <class F>
double timedNs(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PoseUpdate(benchmark::State& st) {
    const SkeletonData& data = benchData();
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<std::unique_ptr<AnimationState>> states;
    std::vector<PlainSkeleton> plain(kSkeletons);
    for (int i = 0; i < kSkeletons; ++i) {
        skeletons.push_back(std::make_unique<Skeleton>(data));
        states.push_back(std::make_unique<AnimationState>(data));
        states.back()->setAnimation(0, "move", true);
        // Each skeleton starts 0.1 s further on than the one before, and its plain twin with it,
        // so the ten are at different places in the animation.
        states.back()->update(0.1f * static_cast<float>(i));
        plain[i].frame(0.1f * static_cast<float>(i));
    }
    auto frame = [&] {
        for (int i = 0; i < kSkeletons; ++i) {
            states[i]->update(kFrame);
            states[i]->apply(*skeletons[i]);
            skeletons[i]->updateWorldTransform();
        }
    };
    auto plainFrame = [&] {
        for (PlainSkeleton& p : plain) p.frame(kFrame);
    };
    for (int i = 0; i < 120; ++i) frame(), plainFrame();  // warm-up
    // Same work: the reference must land on the same transforms.
    float worst = 0;
    for (int i = 0; i < kSkeletons; ++i)
        for (int b = 0; b < kBones; ++b) {
            const Bone& e = skeletons[i]->bones()[b];
            const PlainBone& p = plain[i].bones[b];
            for (float d : {e.a - p.a, e.b - p.b, e.c - p.c, e.d - p.d, e.worldX - p.worldX, e.worldY - p.worldY})
                worst = std::max(worst, std::fabs(d));
        }
    st.counters["plain_diff"] = worst;
    // A difference above 0.001 in any of the six values marks the run as failed, and the timing
    // loop below is not entered.
    if (worst > 1e-3f) st.SkipWithError("the plain reference gives other transforms");

    long before = g_allocs.load();
    std::vector<double> engineNs, plainNs;
    // Room for 1,048,576 timings each, so up to that count push_back does not allocate inside the
    // loop. The reserving itself is counted, and taken off again below.
    engineNs.reserve(1 << 20), plainNs.reserve(1 << 20);
    long reserved = g_allocs.load() - before;
    for (auto _ : st) {
        engineNs.push_back(timedNs(frame));
        plainNs.push_back(timedNs(plainFrame));
        // The engine's frame alone makes up the reported time, turned from nanoseconds to seconds;
        // the plain frame runs right after it, under the same load, for the ratio.
        st.SetIterationTime(engineNs.back() * 1e-9);
        benchmark::DoNotOptimize(skeletons[0]->bones().back().worldX);
        benchmark::DoNotOptimize(plain[0].bones.back().worldX);
    }
    // Read before the counters below are filled, because adding those allocates too. Allocations
    // in the plain frames would show up here as well.
    long allocs = g_allocs.load() - before - reserved;
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double e = median(engineNs), p = median(plainNs);
    const double bones = kSkeletons * kBones;
    st.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(st.iterations()));
    st.counters["ns_per_bone"] = e / bones;
    st.counters["plain_ns_per_bone"] = p / bones;
    st.counters["x_plain"] = p > 0 ? e / p : 0;
    if (allocs != 0) st.SkipWithError("heap allocation on the steady path");
}
BENCHMARK(BM_PoseUpdate)->UseManualTime();

void nodeFrames(benchmark::State& st, bool hidden, float timeScale) {
    // Static, so the text is parsed once and the three benchmarks below share the asset.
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
    // The right side of the assignment is evaluated first, so the memory for the counter's own
    // name and entry is not in the difference.
    st.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(st.iterations()));
    // An inverted rate is seconds divided by the value, and the 1e-9 turns it into nanoseconds:
    // 1,000 iterations of 640 bones in 0.064 s give 0.064 / 0.00064 = 100. All 640 bones are
    // counted even for hidden or paused nodes, which keeps the three figures comparable.
    st.counters["ns_per_bone"] = benchmark::Counter(static_cast<double>(st.iterations()) * kSkeletons * kBones * 1e-9,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The three runs differ only in visibility and time scale, so this one is the measure for the
// other two.
void BM_NodeVisible(benchmark::State& st) { nodeFrames(st, false, 1); }
void BM_NodeHidden(benchmark::State& st) { nodeFrames(st, true, 1); }
void BM_NodePaused(benchmark::State& st) { nodeFrames(st, false, 0); }
BENCHMARK(BM_NodeVisible);
BENCHMARK(BM_NodeHidden);
BENCHMARK(BM_NodePaused);

}  // namespace
