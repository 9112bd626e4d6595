#pragma once
// The engine test fixture. Every test starts from a fresh engine: director
// (with its scheduler, actions and touches), texture cache, font look-ups,
// host callbacks and their handler, recording audio and host, seeded random
// source, log, asset folders and a fresh writable folder with fresh
// settings. So tests pass in any order within one program.
//
// Steps frames at a fixed 1/60 s and drives touches and the back key in
// design coordinates (origin bottom left).
//
// A test fails on an error-level log line (engine::logError: a programmer
// error the engine refused) unless it announces it first:
//     expectErrorLog("during a transition");

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "engine/base/geometry.h"
#include "engine/host/recording_host.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace mvtest {

inline constexpr float kFrame = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // --- time
    void step(int frames = 1);
    // Steps whole frames until `seconds` of game time have passed (rounded to frames).
    void runFor(double seconds);
    double now() const;

    // --- scenes
    // Runs `scene` (or replaces the running one) and steps one frame so it is current.
    void runScene(engine::Scene* scene);
    engine::Scene* runningScene() const;

    // --- input (each event takes one frame)
    void touchDown(engine::Point p, int id = 0);
    void touchMove(engine::Point p, int id = 0);
    void touchUp(engine::Point p, int id = 0);
    // The system took the touch away (a call, a gesture): no lift.
    void touchCancel(engine::Point p, int id = 0);
    void tap(engine::Point p);
    void drag(engine::Point from, engine::Point to, double seconds = 0.25);
    // Two fingers moving together by `delta`.
    void twoFingerMove(engine::Point a, engine::Point b, engine::Point delta, double seconds = 0.25);
    void back();

    // Steps frames until `done` holds; false if `seconds` of game time pass first.
    bool runUntil(const std::function<bool()>& done, double seconds);

    // --- reading back
    // Where a node's anchor point lies in the scene, in design units.
    static engine::Point onScreen(const engine::Node* node);
    // The middle of a node's box in the scene.
    static engine::Point middleOf(const engine::Node* node);
    void tapNode(const engine::Node* node) { tap(onScreen(node)); }
    static engine::Node* findByTag(engine::Node* root, int tag);
    template <class T>
    static T* findByClass(engine::Node* root) {
        if (!root) return nullptr;
        if (auto* t = dynamic_cast<T*>(root)) return t;
        for (engine::Node* c : root->getChildren())
            if (T* t = findByClass<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> findAllByClass(engine::Node* root) {
        std::vector<T*> out;
        collect<T>(root, out);
        return out;
    }
    static bool logContains(const std::string& fragment);
    static std::size_t logCount(const std::string& fragment);
    engine::RecordingAudio& audio() const;
    // Start times (the audio clock: game time) of the plays of one effect file.
    std::vector<double> playTimes(const std::string& file) const;
    engine::host::RecordingHost& host() const;
    const std::string& writablePath() const { return writable_; }

    // This test makes an error-level log line containing `fragment` on
    // purpose. It fails if no such line comes; other error lines still fail it.
    void expectErrorLog(std::string fragment) { expectedErrors_.push_back(std::move(fragment)); }

    uint64_t seed_ = 1234;

private:
    template <class T>
    static void collect(engine::Node* n, std::vector<T*>& out) {
        if (!n) return;
        if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        for (engine::Node* c : n->getChildren()) collect<T>(c, out);
    }
    void touch(int phase, engine::Point p, int id);
    void checkErrorLog();
    std::vector<std::string> expectedErrors_;
    std::string writable_;
    engine::RecordingAudio* audio_ = nullptr;
    engine::host::RecordingHost* host_ = nullptr;
};

// A fresh temporary folder, removed by the fixture at teardown.
std::string makeTempDir();

// Puts every engine singleton back to its start: what the fixture does
// before and after each test (tests not on the fixture may call it too).
void resetEngine(const std::string& writable, uint64_t seed);

}  // namespace mvtest
