#include "support/engine/engine_fixture.h"

#include <filesystem>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/director/director.h"
#include "engine/host/callbacks.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/store/file_utils.h"
#include "engine/store/settings.h"

using namespace engine;

namespace mvtest {

std::string makeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mvtest-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) + "/" : std::string();
}

void EngineTest::SetUp() {
    Director::reset();
    logbook::setEcho(false);
    logbook::clear();
    seedRandom(seed_);
    writable_ = makeTempDir();
    FileUtils::getInstance()->setWritablePath(writable_);
    Settings::resetForTests(writable_);
    auto rec = std::make_unique<RecordingAudio>();
    audio_ = rec.get();
    Audio::install(std::move(rec));
    Audio::setClock([] { return Director::getInstance()->getTime(); });
    host_ = &host::installRecording();
    host::clearCallbacks();
    Director::getInstance();
}

void EngineTest::TearDown() {
    Director::reset();
    host::clearCallbacks();
    Audio::setClock(nullptr);
    std::error_code ec;
    if (!writable_.empty()) std::filesystem::remove_all(writable_, ec);
    logbook::setEcho(true);
}

void EngineTest::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->step(kFrame);
}

void EngineTest::runFor(double seconds) {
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
    int n = std::max(1, static_cast<int>(seconds * 60.0));
    for (int i = 1; i <= n; ++i) touchMove(from + (to - from) * (static_cast<float>(i) / n));
    touchUp(to);
}

void EngineTest::twoFingerMove(Point a, Point b, Point delta, double seconds) {
    Director* d = Director::getInstance();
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
