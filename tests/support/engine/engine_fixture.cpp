/*
 * Brings the engine's singletons to a known state around each test and drives them frame by frame
 * on a fixed clock. SetUp makes a writable folder, resets everything through resetEngine and then
 * fetches the new audio and host recorders; TearDown judges the error log before it takes anything
 * down. Input helpers send touches to the Director and then step a frame, so each event is handled
 * before the next. Time is the Director's game time, which moves only when frames are stepped, so
 * results don't depend on the machine's speed.
 */
#include "support/engine/engine_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"
#include "engine/director/director.h"
#include "engine/host/callbacks.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/store/file_utils.h"
#include "engine/store/settings.h"
#include "engine/text/font_library.h"

using namespace engine;

namespace mvtest {

// mkdtemp fills in the X's in place, so it needs a buffer it may write to. The result ends in a
// slash, so callers append names directly; it is empty if the folder could not be made.
std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mvtest-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) + "/" : std::string();
}

void resetEngine(const std::string& writable, uint64_t seed) {
    Director::reset();  // also the scheduler, the action manager and the touch dispatcher
    AutoreleasePool::instance().drain();
    logbook::setEcho(false);
    logbook::setSink(nullptr);
    // Comes after the director reset and the pool drain, so anything logged while old objects go
    // away is not charged to the next test.
    logbook::clear();
    seedRandom(seed);
    FileUtils::getInstance()->setSearchPaths({"assets"});
    FileUtils::getInstance()->setWritablePath(writable);
    Settings::resetForTests(writable);
    TextureCache::getInstance().removeAllTextures();
    FontLibrary::instance().setLocator(nullptr);
    SkeletonAnimation::setDataProvider(nullptr);
    Audio::install(std::make_unique<RecordingAudio>());
    // Looks the Director up at each call instead of keeping a pointer, so the clock still works
    // after the Director is reset.
    Audio::setClock([] { return Director::getInstance()->getTime(); });
    host::installRecording();
    host::setCallbackHandler(nullptr);
    host::clearCallbacks();
}

// The recorders are fetched after resetEngine, which installs new ones; the pointers are borrowed,
// not owned. seed_ is read here, so a derived test has to change it before calling this.
void EngineTest::SetUp() {
    writable_ = makeTempDir();
    resetEngine(writable_, seed_);
    audio_ = Audio::recorder();
    host_ = dynamic_cast<host::RecordingHost*>(&host::current());
    Director::getInstance();
}

void EngineTest::TearDown() {
    // First, so that only the test's own lines are judged and not those the clean-up may log.
    checkErrorLog();
    Director::reset();
    host::setCallbackHandler(nullptr);
    host::clearCallbacks();
    Audio::setClock(nullptr);
    TextureCache::getInstance().removeAllTextures();
    // With an error code, a folder that can't be removed doesn't throw out of the teardown. The
    // path is empty if makeTempDir failed.
    std::error_code ec;
    if (!writable_.empty()) std::filesystem::remove_all(writable_, ec);
    logbook::setEcho(true);
}

// Checks both ways: every error line must contain some announced fragment, and every fragment must
// turn up in some line. One fragment may cover several lines.
void EngineTest::checkErrorLog() {
    auto matches = [](const std::string& line, const std::string& fragment) {
        return line.find(fragment) != std::string::npos;
    };
    for (const std::string& line : logbook::errors()) {
        bool announced = std::any_of(expectedErrors_.begin(), expectedErrors_.end(),
                                     [&](const std::string& f) { return matches(line, f); });
        if (!announced)
            ADD_FAILURE() << "unexpected error log line: \"" << line
                          << "\" (a test that provokes it says expectErrorLog(\"<part of the line>\"))";
    }
    for (const std::string& fragment : expectedErrors_) {
        bool seen = std::any_of(logbook::errors().begin(), logbook::errors().end(),
                                [&](const std::string& l) { return matches(l, fragment); });
        if (!seen) ADD_FAILURE() << "expected an error log line containing \"" << fragment << "\"; none came";
    }
}

void EngineTest::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->step(kFrame);
}

void EngineTest::runFor(double seconds) {
    // Adding 0.5 before the cut rounds to the nearest frame: 0.25 s gives 15, while 0.005 s gives
    // 0 and steps nothing.
    int frames = static_cast<int>(seconds * 60.0 + 0.5);
    step(frames);
}

double EngineTest::now() const { return Director::getInstance()->getTime(); }

void EngineTest::runScene(Scene* scene) {
    Director* d = Director::getInstance();
    if (d->getRunningScene()) d->replaceScene(scene);
    else d->runWithScene(scene);
    step();
}

Scene* EngineTest::runningScene() const { return Director::getInstance()->getRunningScene(); }

// Only dispatches; the callers step the frame. The point is sent both in design coordinates and
// converted to UI ones.
void EngineTest::touch(int phase, Point p, int id) {
    Director* d = Director::getInstance();
    d->dispatchTouches(static_cast<TouchPhase>(phase), {TouchPoint{id, p, d->convertToUI(p)}});
}

void EngineTest::touchDown(Point p, int id) {
    touch(static_cast<int>(TouchPhase::Began), p, id);
    step();
}
void EngineTest::touchMove(Point p, int id) {
    touch(static_cast<int>(TouchPhase::Moved), p, id);
    step();
}
void EngineTest::touchUp(Point p, int id) {
    touch(static_cast<int>(TouchPhase::Ended), p, id);
    step();
}

void EngineTest::touchCancel(Point p, int id) {
    touch(static_cast<int>(TouchPhase::Cancelled), p, id);
    step();
}

void EngineTest::tap(Point p) {
    touchDown(p);
    touchUp(p);
}

void EngineTest::drag(Point from, Point to, double seconds) {
    touchDown(from);
    // Cut down to whole frames but at least one move, so a zero duration still drags. The default
    // 0.25 s gives 15 moves, the last exactly on `to`; with the press and the lift that is 17
    // frames.
    int n = std::max(1, static_cast<int>(seconds * 60.0));
    for (int i = 1; i <= n; ++i) touchMove(from + (to - from) * (static_cast<float>(i) / n));
    touchUp(to);
}

void EngineTest::twoFingerMove(Point a, Point b, Point delta, double seconds) {
    Director* d = Director::getInstance();
    // Both fingers go in one dispatch, as ids 0 and 1, so the game never sees one moved without
    // the other.
    auto send = [&](TouchPhase ph, Point pa, Point pb) {
        d->dispatchTouches(ph, {TouchPoint{0, pa, d->convertToUI(pa)}, TouchPoint{1, pb, d->convertToUI(pb)}});
        step();
    };
    send(TouchPhase::Began, a, b);
    int n = std::max(1, static_cast<int>(seconds * 60.0));
    for (int i = 1; i <= n; ++i) {
        Point off = delta * (static_cast<float>(i) / n);
        send(TouchPhase::Moved, a + off, b + off);
    }
    send(TouchPhase::Ended, a + delta, b + delta);
}

void EngineTest::back() {
    Director::getInstance()->dispatchBackKey();
    step();
}

bool EngineTest::runUntil(const std::function<bool()>& done, double seconds) {
    const double end = now() + seconds;
    // Asked before each step: a condition that already holds costs no frame, and one met by the
    // last step still counts as met.
    while (!done()) {
        if (now() > end) return false;
        step();
    }
    return true;
}

// A node's position is in its parent's space, so the parent does the conversion; without a parent
// it is taken as it is.
Point EngineTest::onScreen(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

Point EngineTest::middleOf(const Node* node) {
    // The box, too, is in the parent's space, so its middle is converted in the same way.
    const Rect box = node->boundingBox();
    const Point mid(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(mid) : mid;
}

std::vector<double> EngineTest::playTimes(const std::string& file) const {
    std::vector<double> out;
    for (const auto& c : audio().callsOf("playEffect", file)) out.push_back(c.t);
    return out;
}

// Depth first, starting with root itself: the first match in child order wins if a tag is used
// twice.
Node* EngineTest::findByTag(Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (Node* c : root->getChildren())
        if (Node* n = findByTag(c, tag)) return n;
    return nullptr;
}

bool EngineTest::logContains(const std::string& fragment) { return logbook::contains(fragment); }
std::size_t EngineTest::logCount(const std::string& fragment) { return logbook::count(fragment); }
RecordingAudio& EngineTest::audio() const { return *audio_; }
host::RecordingHost& EngineTest::host() const { return *host_; }

}  // namespace mvtest
