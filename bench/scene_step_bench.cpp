// One frame of a busy scene with no drawing: 1,000 nodes, each running an
// eased move back and forth and a per-frame update that reads its world
// transform. Beside it, timed in the same run, a plain loop over structs
// doing the same work (the same eases through the engine's own curve
// function, the same group transforms, each node's world position read
// every frame); "x_plain" is the ratio. No heap allocation per frame once
// warmed up (counted here: the "allocs_per_frame" counter must be 0).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>
#include <cstdlib>
#include <new>

#include "engine/actions/actions.h"
#include "engine/actions/ease.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

std::atomic<unsigned long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

// Reads its world transform every frame, as game code placing things does.
class Walker : public Node {
public:
    static Walker* create() { return createWith<Walker>(); }
    void update(float) override {
        AffineTransform t = nodeToWorldTransform();
        sum_ += t.tx + t.ty;
        benchmark::DoNotOptimize(sum_);
    }

private:
    float sum_ = 0;
};

constexpr int kNodes = 1000;
constexpr int kGroups = 10;
constexpr float kFrame = 1.0f / 60;

void buildScene() {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    for (int g = 0; g < kGroups; ++g) {
        Node* group = Node::create();
        group->setPosition(10.0f * g, 20.0f * g);
        group->setScale(0.9f);
        group->setRotation(3.0f * g);
        scene->addChild(group);
        for (int i = 0; i < kNodes / kGroups; ++i) {
            Walker* w = Walker::create();
            w->setPosition(7.0f * i, 5.0f * g);
            group->addChild(w);
            w->scheduleUpdate();
            float t = 0.5f + 0.01f * i;
            w->runAction(RepeatForever::create(
                Sequence::create(EaseInOut::create(MoveBy::create(t, {100, 50}), 2.0f),
                                 EaseElasticOut::create(MoveBy::create(t, {-100, -50}), 1.0f), nullptr)));
        }
    }
    d->runWithScene(scene);
}

// The plain reference: the same nodes as structs.
struct PlainWalker {
    float x, y, startX, startY;
    float duration, elapsed = 0;
    bool back = false;  // on the way back (the elastic half)
    float sum = 0;
};

struct PlainGroup {
    float a, b, c, d, tx, ty;  // its transform to the world
    std::vector<PlainWalker> walkers;
};

struct PlainScene {
    std::vector<PlainGroup> groups;
    PlainScene() {
        for (int g = 0; g < kGroups; ++g) {
            float rad = 3.0f * g * std::numbers::pi_v<float> / 180, s = 0.9f;
            PlainGroup group{s * std::cos(rad), -s * std::sin(rad), s * std::sin(rad), s * std::cos(rad),
                             10.0f * g, 20.0f * g, {}};
            for (int i = 0; i < kNodes / kGroups; ++i) {
                float x = 7.0f * i, y = 5.0f * g;
                group.walkers.push_back({x, y, x, y, 0.5f + 0.01f * i});
            }
            groups.push_back(std::move(group));
        }
    }
    void frame(float dt) {
        for (PlainGroup& g : groups)
            for (PlainWalker& w : g.walkers) {
                w.elapsed += dt;
                if (w.elapsed >= w.duration) {
                    w.elapsed -= w.duration;
                    w.startX += w.back ? -100.0f : 100.0f;
                    w.startY += w.back ? -50.0f : 50.0f;
                    w.back = !w.back;
                }
                float t = std::min(1.0f, w.elapsed / w.duration);
                float e = w.back ? easeValue(EaseCurve::ElasticOut, t, 1.0f) : easeValue(EaseCurve::InOut, t, 2.0f);
                float sign = w.back ? -1.0f : 1.0f;
                w.x = w.startX + sign * 100.0f * e;
                w.y = w.startY + sign * 50.0f * e;
                w.sum += g.a * w.x + g.c * w.y + g.tx + g.b * w.x + g.d * w.y + g.ty;
                benchmark::DoNotOptimize(w.sum);
            }
    }
};

template <class F>
double timedNs(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SceneStep(benchmark::State& state) {
    Director::reset();
    buildScene();
    Director* d = Director::getInstance();
    PlainScene plain;
    // Warm-up: the scene change, the first rounds, every container at size.
    for (int i = 0; i < 240; ++i) d->step(kFrame), plain.frame(kFrame);

    std::vector<double> engineNs, plainNs;
    engineNs.reserve(1 << 20), plainNs.reserve(1 << 20);
    unsigned long before = g_allocations.load();
    for (auto _ : state) {
        engineNs.push_back(timedNs([&] { d->step(kFrame); }));
        plainNs.push_back(timedNs([&] { plain.frame(kFrame); }));
        state.SetIterationTime(engineNs.back() * 1e-9);
    }
    unsigned long allocations = g_allocations.load() - before;

    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double e = median(engineNs), p = median(plainNs);
    double perFrame = state.iterations() ? double(allocations) / double(state.iterations()) : 0;
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["nodes"] = kNodes;
    state.counters["ns_per_node"] = e / kNodes;
    state.counters["plain_ns_per_node"] = p / kNodes;
    state.counters["x_plain"] = p > 0 ? e / p : 0;
    if (allocations != 0) state.SkipWithError("heap allocation on the steady frame path");
    Director::reset();
}
BENCHMARK(BM_SceneStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
