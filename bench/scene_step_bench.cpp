// One frame of a busy scene with no drawing: 1,000 nodes, each running an
// eased move back and forth and a per-frame update that reads its world
// transform. Target: at most 1 ms a frame, and no heap allocation per frame
// once warmed up (counted here: the "allocs_per_frame" counter must be 0).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/actions/actions.h"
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

void BM_SceneStep(benchmark::State& state) {
    Director::reset();
    buildScene();
    Director* d = Director::getInstance();
    // Warm-up: the scene change, the first rounds, every container at size.
    for (int i = 0; i < 240; ++i) d->step(kFrame);

    unsigned long before = g_allocations.load();
    for (auto _ : state) d->step(kFrame);
    unsigned long allocations = g_allocations.load() - before;

    double perFrame = state.iterations() ? double(allocations) / double(state.iterations()) : 0;
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["nodes"] = kNodes;
    if (allocations != 0) state.SkipWithError("heap allocation on the steady frame path");
    Director::reset();
}
BENCHMARK(BM_SceneStep)->Unit(benchmark::kMicrosecond);

}  // namespace
