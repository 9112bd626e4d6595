// The steady path of a frame allocates nothing: a busy scene is stepped
// (and drawn, where there is a GL context) with operator new counted on this
// thread over frames 10 to 100. Allocations made by C libraries through
// malloc (the GL driver, FreeType, libpng) are not counted; the engine's own
// containers and objects all go through operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/actions/actions.h"
#include "engine/director/director.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"
#include "support/skeleton/skeleton_fixture.h"

namespace {
thread_local bool t_counting = false;
thread_local std::size_t t_allocations = 0;

void* allocate(std::size_t n) {
    if (t_counting) ++t_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (t_counting) ++t_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    if (t_counting) ++t_allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;

namespace {

class FrameAllocationTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(skeleton_fixture::writeSkeleton(writablePath()));
        ASSERT_TRUE(Image(8, 8, 0xFF8040FF).saveToFile(writablePath() + "a.png"));
        ASSERT_TRUE(Image(4, 4, 0x4080FFFF).saveToFile(writablePath() + "b.png"));
    }
    void TearDown() override {
        Director::reset();  // the scene goes while a context is still there
        renderer.reset();
        EngineTest::TearDown();
    }

    // 1,000 nodes running every kind of timed action the game uses, in
    // sequences, spawns, repeats and eases; a timer and an update; 100
    // sprites on two textures; a skeleton on two tracks.
    void buildScene() {
        Scene* scene = Scene::create();
        Node* crowd = Node::create();
        scene->addChild(crowd);
        for (int i = 0; i < 1000; ++i) {
            Node* n = i % 4 == 0 ? Sprite::create(i % 8 ? "a.png" : "b.png") : Node::create();
            n->setPosition(static_cast<float>(i % 40) * 19, static_cast<float>(i / 40) * 40);
            crowd->addChild(n);
            const float d = 0.2f + static_cast<float>(i % 7) * 0.1f;
            FiniteTimeAction* step = nullptr;
            switch (i % 5) {
                case 0:
                    step = Sequence::create(Ease<EaseCurve::SineInOut>::create(MoveBy::create(d, {20, 0})),
                                            MoveBy::create(d, {-20, 0}));
                    break;
                case 1:
                    step = Spawn::create(RotateBy::create(d, 90), ScaleTo::create(d, 1.5f));
                    break;
                case 2:
                    step = Sequence::create(FadeTo::create(d, 80), FadeTo::create(d, 255),
                                            DelayTime::create(d), CallFunc::create([this] { ++calls; }));
                    break;
                case 3:
                    step = Sequence::create(JumpBy::create(d, {0, 0}, 10, 2), TintTo::create(d, 255, 0, 0),
                                            TintTo::create(d, 255, 255, 255));
                    break;
                default:
                    step = Repeat::create(
                        Sequence::create(ScaleBy::create(d, 1.2f), ScaleBy::create(d, 1 / 1.2f)), 2);
                    break;
            }
            n->runAction(RepeatForever::create(static_cast<ActionInterval*>(step)));
        }
        crowd->schedule(
            "tick", [this](float) { ++calls; }, 0.1f);
        crowd->scheduleUpdate();

        SkeletonAnimation* skeleton = SkeletonAnimation::createWithFile("skel.json", "skel.atlas", 1);
        skeleton->setPosition(300, 300);
        skeleton->setAnimation(0, "walk", true);
        skeleton->setAnimation(1, "wave", true);
        scene->addChild(skeleton);
        runScene(scene);
    }

    // Operator new calls in frames 10 to 100.
    std::size_t allocationsInSteadyFrames() {
        buildScene();
        step(9);
        t_allocations = 0;
        t_counting = true;
        step(91);
        t_counting = false;
        return t_allocations;
    }

    std::unique_ptr<Renderer> renderer;
    int calls = 0;
};

TEST_F(FrameAllocationTest, ActionsTimersAndAPosedSkeletonAllocateNothing) {
    EXPECT_EQ(allocationsInSteadyFrames(), 0u);
    EXPECT_GT(calls, 0);
}

TEST_F(FrameAllocationTest, DrawingTheFrameAllocatesNothing) {
    renderer = Renderer::createHeadless(768, 1024);
    if (!renderer) MV_SKIP_WITHOUT_GL();
    EXPECT_EQ(allocationsInSteadyFrames(), 0u);
}

// The counter itself works: the check above cannot pass by counting nothing.
TEST_F(FrameAllocationTest, TheCounterSeesAnAllocation) {
    t_allocations = 0;
    t_counting = true;
    void* kept = ::operator new(16);  // a call, not a new-expression: never elided
    t_counting = false;
    ::operator delete(kept);
    EXPECT_EQ(t_allocations, 1u);
}

}  // namespace
