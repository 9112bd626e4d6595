/*
 * Checks the base utilities: reference counts with the autorelease pool and weak pointers,
 * rectangle and transform arithmetic, the log book and the seeded random source. Object lifetime
 * is judged by a count of live probes or by a weak pointer that turns null. The pool, the log book
 * and the random state are shared by the whole process, so a test that depends on one drains,
 * clears or seeds it first.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"

using namespace engine;

namespace {
// Adds one to a static count when built and takes one off when destroyed, so a test can see a
// deletion without touching the deleted object.
struct Probe : Ref {
    static int alive;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    bool init() { return true; }
};
int Probe::alive = 0;
}  // namespace

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    // Gets rid of what earlier code left in the shared pool, so the drain below deals with this
    // test's objects.
    AutoreleasePool::instance().drain();
    Probe* kept = createWith<Probe>();
    Probe* dropped = createWith<Probe>();
    // Adds a reference beside the pool's. The drain gives up the pool's one, and the release below
    // gives up this last one.
    kept->retain();
    EXPECT_EQ(Probe::alive, 2);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Probe::alive, 1);
    kept->release();
    EXPECT_EQ(Probe::alive, 0);
    (void)dropped;
}

TEST(Ref, WeakPtrReadsNullAfterDestruction) {
    Probe* p = new Probe();
    WeakPtr<Probe> w(p);
    RefPtr<Probe> strong(p);
    // Gives up the reference that came with new, so the count falls from 2 to 1 and the reset
    // below destroys the object.
    p->release();  // the RefPtr keeps it
    EXPECT_EQ(w.get(), p);
    strong.reset();
    EXPECT_EQ(w.get(), nullptr);
}

TEST(Ref, WeakPtrPassesAsThePointerOfTheMoment) {
    // Takes a plain pointer, so each call converts the weak pointer at that moment: the object
    // before the release, null after it.
    auto read = [](Probe* p) { return p; };
    Probe* p = new Probe();
    WeakPtr<Probe> w(p);
    WeakPtr<Probe> copy = w;
    EXPECT_EQ(read(w), p);
    EXPECT_TRUE(w == p && copy == w);
    p->release();
    EXPECT_EQ(read(w), nullptr);
    EXPECT_FALSE(w);
    EXPECT_EQ(copy.get(), nullptr);
    w = new Probe();  // a new object, watched from now on
    EXPECT_TRUE(w);
    // The weak pointer holds no reference, so this gives up the single one from new and destroys
    // the object.
    w->release();
    EXPECT_FALSE(w);
}

TEST(Geometry, RectEdgesAreInclusive) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_TRUE(r.containsPoint({0, 0}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    // The two rectangles share just the corner (10, 10), and that counts as meeting.
    EXPECT_TRUE(r.intersectsRect(Rect(10, 10, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
}

TEST(Geometry, TransformInverseRoundTrips) {
    // The determinant is 0 * 0 - 2 * -3 = 6, so an inverse exists.
    AffineTransform t{0.f, 2.f, -3.f, 0.f, 5.f, 7.f};
    Point p{1.5f, -2.f};
    Point back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-5);
    EXPECT_NEAR(back.y, p.y, 1e-5);
    // The determinant is 0: every point lands on (3, 4), so there is no way back.
    AffineTransform zero{0, 0, 0, 0, 3, 4};
    EXPECT_FALSE(zero.invertible());
}

TEST(Log, KeepsLinesAndPassesTextThroughFormat) {
    logbook::setEcho(false);
    logbook::clear();
    // The percent sign comes in as an argument and must not be read as a format again.
    log("%s", "100% sure");
    log("Tag->getTag() => %d", 7);
    ASSERT_EQ(logbook::lines().size(), 2u);
    EXPECT_EQ(logbook::lines()[0], "100% sure");
    EXPECT_TRUE(logbook::contains("=> 7"));
}

TEST(Log, KeepsTheLastLinesAndCountsTheDropped) {
    logbook::setEcho(false);
    logbook::clear();
    const std::size_t total = logbook::kKeptLines * 3 + 7;
    for (std::size_t i = 0; i < total; ++i) log("line %zu", i);
    ASSERT_EQ(logbook::lines().size(), logbook::kKeptLines);
    EXPECT_EQ(logbook::dropped(), total - logbook::kKeptLines);
    EXPECT_EQ(logbook::lines().front(), "line " + std::to_string(total - logbook::kKeptLines));
    EXPECT_EQ(logbook::lines().back(), "line " + std::to_string(total - 1));
    logbook::clear();
    EXPECT_EQ(logbook::dropped(), 0u);
}

TEST(Log, ErrorLinesAreKeptAmongTheLinesAndApart) {
    logbook::setEcho(false);
    logbook::clear();
    log("%s", "a missing picture");
    logError("addChild: %s", "twice");
    EXPECT_EQ(logbook::lines(), (std::deque<std::string>{"a missing picture", "addChild: twice"}));
    EXPECT_EQ(logbook::errors(), (std::vector<std::string>{"addChild: twice"}));
    // A long run keeps only the latest error lines.
    for (int i = 0; i < 1000; ++i) logError("error %d", i);
    EXPECT_LE(logbook::errors().size(), 256u);
    EXPECT_EQ(logbook::errors().back(), "error 999");
    logbook::clear();
    EXPECT_TRUE(logbook::errors().empty());
    // The echo setting is global and would otherwise stay off for later tests.
    logbook::setEcho(true);
}

TEST(Random, SeedMakesSequenceRepeatable) {
    seedRandom(42);
    uint32_t a = random32();
    long b = random31();
    // The same seed must bring back both values in the same order, across the two functions.
    seedRandom(42);
    EXPECT_EQ(random32(), a);
    EXPECT_EQ(random31(), b);
    for (int i = 0; i < 1000; ++i) {
        long v = random31();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1L << 31);
    }
}
