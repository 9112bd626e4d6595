#pragma once
// Shared bits of the action tests: a fixture with a running scene and a
// timed action that writes down when it starts, updates and stops (built the
// way the game derives its own actions).

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/engine/engine_fixture.h"

namespace mvtest {

class ProbeAction : public engine::ActionInterval {
public:
    static ProbeAction* create(std::vector<std::string>* events, std::string name, float duration) {
        return engine::createWith<ProbeAction>(events, std::move(name), duration);
    }
    bool init(std::vector<std::string>* events, std::string name, float duration) {
        events_ = events;
        name_ = std::move(name);
        return initWithDuration(duration);
    }
    void startWithTarget(engine::Node* target) override {
        engine::ActionInterval::startWithTarget(target);
        events_->push_back("start " + name_);
    }
    void update(float t) override { last_ = t; }
    void stop() override {
        engine::ActionInterval::stop();
        events_->push_back("stop " + name_);
    }
    ProbeAction* clone() const override { return create(events_, name_, duration_); }
    ProbeAction* reverse() const override { return create(events_, name_ + "'", duration_); }
    float lastUpdate() const { return last_; }

private:
    std::vector<std::string>* events_ = nullptr;
    std::string name_;
    float last_ = -1;
};

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        runScene(engine::Scene::create());
        node = addNode();
    }
    engine::Node* addNode() {
        engine::Node* n = engine::Node::create();
        runningScene()->addChild(n);
        return n;
    }
    // A function that records the frame (1-based, counted from the call) it ran in.
    engine::CallFunc* recordFrame(std::vector<unsigned long>* frames) {
        unsigned long base = engine::Director::getInstance()->getFrame();
        return engine::CallFunc::create(
            [frames, base] { frames->push_back(engine::Director::getInstance()->getFrame() - base); });
    }

    engine::Node* node = nullptr;
    std::vector<std::string> events;
};

}  // namespace mvtest
