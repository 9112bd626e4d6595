/*
 * Starts the game's application for a test and reports what it shows by reading class names from
 * the running scene. Each query walks the scene afresh, so its answer can change with every step.
 * The globals are reset both before and after a test, so neither side relies on the other's
 * cleanup.
 */
#include "support/game/game_fixture.h"

#include <functional>

#include "engine/director/director.h"

using namespace engine;

namespace mvtest {

void GameTest::SetUp() {
    EngineTest::SetUp();
    resetGlobals();
}

void GameTest::TearDown() {
    // The director is reset while the application still exists, and the globals only after both
    // are gone.
    Director::reset();
    app_.reset();
    EngineTest::TearDown();
    resetGlobals();
}

void GameTest::launch() {
    app_ = std::make_unique<GameApp>();
    ASSERT_TRUE(app_->launch());
    step();
}

std::string GameTest::sceneClass() const {
    Scene* s = runningScene();
    return s ? s->className() : "";
}

std::vector<std::string> GameTest::layerClasses() const {
    std::vector<std::string> out;
    if (Scene* s = runningScene())
        for (Node* c : s->getChildren()) out.emplace_back(c->className());
    return out;
}

std::string GameTest::screen() const {
    Scene* s = runningScene();
    if (!s) return "";
    const std::string own = s->className();
    // A plain "Scene" is only a holder, so its first child names the screen.
    if (own != "Scene" || s->getChildren().empty()) return own;
    return s->getChildren().front()->className();
}

double GameTest::timeUntilScreen(const std::string& name, double seconds) {
    const double start = now();
    return runUntil([&] { return screen() == name; }, seconds) ? now() - start : -1;
}

Node* GameTest::findClass(const std::string& name) const {
    // A std::function, because the lambda calls itself. A node is tested before its children, so
    // the outermost match on a branch wins.
    std::function<Node*(Node*)> walk = [&](Node* n) -> Node* {
        if (!n) return nullptr;
        if (name == n->className()) return n;
        for (Node* c : n->getChildren())
            if (Node* f = walk(c)) return f;
        return nullptr;
    };
    return walk(runningScene());
}

std::vector<std::string> GameTest::analytics() const {
    std::vector<std::string> out;
    for (const auto& c : host().callsNamed("sendScreen"))
        if (!c.args.empty()) out.push_back(c.args[0]);
    return out;
}

}  // namespace mvtest
