/*
 * Turns a string of bytes into a repeatable series of changes to a running scene and checks the
 * links between parents and children after each counted frame. `run` makes changes between frames
 * with no node in hand; the timers, actions, updates and touch handlers they leave behind call
 * `fromCallback`, which goes back into `change` with the node whose callback is running. All of
 * them draw from one read position, so what a byte means depends on every read before it. Nodes
 * are found again through weak pointers in `pool_`, which keep nothing alive, while `kept_` holds
 * strong ones.
 */
#include "support/engine/scene_mutator.h"

#include <algorithm>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/base/ref.h"
#include "engine/director/director.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/transition_scene.h"

using namespace engine;

namespace mvtest {
namespace {

class Mutator;

// Nodes that make a change of their own when they are updated or touched.
struct Busy : Node {
    // Set by the Mutator right after creation; while it is null, updates change nothing.
    Mutator* owner = nullptr;
    int ticks = 0;
    void update(float) override;
};

struct Pad : Layer {
    Mutator* owner = nullptr;
    void ccTouchesBegan(const std::vector<Touch*>&) override;
    void ccTouchesMoved(const std::vector<Touch*>&) override;
    void ccTouchesEnded(const std::vector<Touch*>&) override;
    void keyBackClicked() override;
};

// Adds only a timer to the base transition: `finish` is called once `duration_` seconds have
// passed.
struct Fade : TransitionScene {
    bool init(float seconds, Scene* incoming) { return initWithDuration(seconds, incoming); }
    void onEnter() override {
        TransitionScene::onEnter();
        scheduleOnce(
            "end", [this](float) { finish(); }, duration_);
    }
};

class Mutator {
public:
    Mutator(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    MutationResult run(int maxFrames) {
        Director* d = Director::getInstance();
        d->getTouchDispatcher().setMultipleTouchEnabled(true);
        d->runWithScene(newScene());
        // This first step is neither counted in `frames` nor checked.
        d->step(kFrame);
        // Each pass reads at least the count byte, so the loop ends after at most `size_` passes
        // even with a huge `maxFrames`. A byte of 9 gives 9 % 6 = 3 changes before the frame.
        while (!used() && result_.frames < maxFrames) {
            for (int n = next() % 6; n > 0; --n) change(nullptr);
            frame();
        }
        for (int i = 0; i < 60; ++i) frame();  // pending timers and actions run out, with no more changes
        check();
        // Nodes alive only through `kept_` are let go before the director is reset. The reset must
        // come before `run` returns, because timers, actions and pads hold a bare pointer to this
        // Mutator.
        kept_.clear();
        Director::reset();
        return result_;
    }

    // One change, chosen by the next byte. `self` is the node whose callback
    // is running, if any.
    void change(Node* self) {
        // Changes can nest: a touch or back key sent from here can reach a handler that calls
        // `change` again. Four levels may be open at once; a fifth returns without reading a byte.
        if (used() || depth_ >= 4) return;
        ++depth_;
        // Counted before the choice is drawn, so a change that finds no suitable node still
        // counts.
        ++result_.changes;
        Director* d = Director::getInstance();
        switch (next() % 22) {
            case 0:
            case 1:
                // Two or three at once, so that the tree grows against the removals.
                for (Node* parent = pick(self); parent && next() % 3 != 0;) addNode(parent);
                // The loop above ends on a draw divisible by 3, which includes the 0 that `next`
                // gives once the bytes are gone. This last node gets a parent picked afresh.
                addNode(pick(self));
                break;
            case 2:
                if (Node* n = pick(self)) n->removeFromParentAndCleanup(next() & 1);
                break;
            case 3:
                // Does nothing for changes made between frames, where `self` is null.
                if (self) self->removeFromParent();
                break;
            case 4:
                // The new order runs from -2 to 2: a byte of 8 gives 8 % 5 - 2 = 1.
                if (Node* n = pick(self); n && n->getParent())
                    n->getParent()->reorderChild(n, static_cast<int>(next() % 5) - 2);
                break;
            case 5:
            case 6:
                if (Node* n = pick(self)) runSomeAction(n);
                break;
            case 7:
                if (Node* n = pick(self)) n->stopAllActions();
                break;
            case 8:
                if (Node* n = pick(self)) n->stopActionByTag(next() % 3);
                break;
            case 9:
                if (Node* n = pick(self)) scheduleTimer(n);
                break;
            case 10:
                if (Node* n = pick(self)) n->unschedule(key());
                break;
            case 11:
                if (Node* n = pick(self)) n->unscheduleAllSelectors();
                break;
            case 12:
                // Seldom: a new scene drops the whole tree.
                if (next() % 4 == 0 && canChangeScene()) {
                    Scene* s = newScene();
                    // An odd byte replaces the scene directly, an even one goes through a Fade of
                    // 0 to 0.25 s: a next byte of 9 gives 0.05 * (9 % 6) = 0.15 s.
                    if (next() & 1)
                        d->replaceScene(s);
                    else if (Scene* t = create<Fade>(0.05f * static_cast<float>(next() % 6), s))
                        d->replaceScene(t);
                }
                break;
            case 13:
                // Pushing wins while `pushed_` is below 3, so a pop comes only at 3 and brings it
                // back to 2. `popScene` is therefore never asked to take the last scene.
                if (next() % 4 != 0) {
                    break;
                } else if (canChangeScene() && pushed_ < 3) {
                    d->pushScene(newScene());
                    ++pushed_;
                } else if (canChangeScene() && pushed_ > 0) {
                    d->popScene();
                    --pushed_;
                }
                break;
            case 14:
                touch();
                break;
            case 15:
                d->dispatchBackKey();
                break;
            case 16:
                if (Node* n = pick(self)) n->removeAllChildrenWithCleanup(next() & 1);
                break;
            case 17:
                // At most 8 references are held, and one node may take several of the places.
                if (Node* n = pick(self); n && kept_.size() < 8) kept_.emplace_back(n);
                break;
            case 18:
                addAgain(pick(self));
                break;
            case 19:
                if (!kept_.empty()) kept_.erase(kept_.begin() + next() % kept_.size());
                break;
            case 20:
                if (Node* n = pick(self)) n->cleanup();
                break;
            default:
                if (Node* n = pick(self)) {
                    n->setVisible(next() & 1);
                    n->setPosition(point());
                }
                break;
        }
        --depth_;
    }

    // A change made from a callback of `self`. The engine keeps a node alive
    // until its callback returns, so `self` is used again afterwards, as game
    // code does after removing its own node.
    void fromCallback(Node* self) {
        change(self);
        // Writes back the value just read, so nothing visible changes; the access itself lets a
        // sanitizer report a node that was freed too early.
        self->setOpacity(self->getOpacity());
    }

private:
    static constexpr float kFrame = 1.0f / 60;

    bool used() const { return at_ >= size_; }
    // Past the end it gives 0 and stays put, so a change that runs out of bytes halfway can still
    // finish.
    uint8_t next() { return used() ? 0 : data_[at_++]; }
    // With only three keys, a timer often meets a key already in use on its node, and `unschedule`
    // has a fair chance of a hit.
    std::string key() { return std::string(1, static_cast<char>('a' + next() % 3)); }
    // Bytes are read one statement at a time: the order of a call's
    // arguments is the compiler's choice, and a replay must read the same.
    Point point() {
        const float x = static_cast<float>(next() * 3);
        const float y = static_cast<float>(next() * 4);
        return {x, y};
    }

    void frame() {
        Director::getInstance()->step(kFrame);
        ++result_.frames;
        check();
    }

    // Asked before each replace, push and pop, so that none is requested while another change is
    // pending or a transition runs.
    bool canChangeScene() const {
        Director* d = Director::getInstance();
        return !d->isSceneChangePending() && !d->isInTransition();
    }

    // A live node: `self`, one from the pool, or the running scene.
    // Never a transition: stopping its own timer would keep it for ever.
    Node* pick(Node* self) {
        const uint8_t b = next();
        Node* n = nullptr;
        // Dead entries go first, so the index below is taken over live nodes only and `get` does
        // not yield null.
        std::erase_if(pool_, [](const WeakPtr<Node>& w) { return !w; });
        // With four live nodes, a byte of 6 takes pool_[2] and a byte of 9 the running scene; a
        // byte of 8 takes `self`, or pool_[0] when there is no `self`.
        if (self && b % 4 == 0)
            n = self;
        else if (pool_.empty() || b % 8 == 1)
            n = Director::getInstance()->getRunningScene();
        else
            n = pool_[b % pool_.size()].get();
        // Also null when no scene is running, so callers must test the result.
        return dynamic_cast<TransitionScene*>(n) ? nullptr : n;
    }

    Scene* newScene() {
        Scene* s = Scene::create();
        auto* pad = create<Pad>();
        pad->owner = this;
        pad->setTouchEnabled(true);
        pad->setKeypadEnabled(true);
        s->addChild(pad);
        pool_.emplace_back(s);
        pool_.emplace_back(pad);
        return s;
    }

    void addNode(Node* parent) {
        // Returns before reading a byte. The size may include nodes that have died since the last
        // `pick`.
        if (!parent || pool_.size() > 300) return;
        Node* n = nullptr;
        switch (next() % 4) {
            case 0: {
                auto* b = create<Busy>();
                b->owner = this;
                b->scheduleUpdate();
                n = b;
                break;
            }
            case 1: {
                auto* p = create<Pad>();
                p->owner = this;
                p->setTouchEnabled(next() & 1);
                p->setKeypadEnabled(next() & 1);
                n = p;
                break;
            }
            case 2:
                n = Sprite::create();
                break;
            default:
                n = Node::create();
                break;
        }
        // Timers and actions are attached before `addChild`, so the node enters the tree with them
        // already on it.
        if (next() & 1) scheduleTimer(n);
        if (next() & 1) runSomeAction(n);
        const int z = static_cast<int>(next() % 5) - 2;
        const int tag = next() % 3;
        parent->addChild(n, z, tag);
        pool_.emplace_back(n);
    }

    // A kept node with no parent goes back into the tree.
    void addAgain(Node* parent) {
        if (!parent) return;
        for (auto& k : kept_) {
            Node* n = k.get();
            // Passes over nodes already in a tree, the parent itself, any ancestor of it (adding
            // one would close a loop) and scenes. Only the first node that fits is added.
            if (n->getParent() || n == parent || n->hasDescendant(parent) || dynamic_cast<Scene*>(n))
                continue;
            parent->addChild(n);
            return;
        }
    }

    void scheduleTimer(Node* n) {
        // Held weakly, because a strong reference inside the node's own timer could keep the node
        // alive.
        WeakPtr<Node> w(n);
        auto fn = [this, w](float) {
            if (Node* self = w.get()) fromCallback(self);
        };
        const float interval = 0.02f * static_cast<float>(next() % 5);
        const bool once = next() & 1;
        const std::string k = key();
        if (once) {
            n->scheduleOnce(k, fn, interval);
        } else {
            // An odd byte repeats for ever; an even one reads another byte for a count of 0 to 3.
            // The condition is evaluated before either branch, so the read order is fixed.
            const unsigned repeat = next() % 2 ? Node::kRepeatForever : next() % 4;
            n->schedule(k, fn, interval, repeat);
        }
    }

    void runSomeAction(Node* n) {
        const float d = 0.02f * static_cast<float>(next() % 6);
        // Needs no weak pointer: the node is handed over when the action calls.
        auto changeFrom = [this](Node* self) { fromCallback(self); };
        Action* a = nullptr;
        switch (next() % 6) {
            case 0:
                a = MoveBy::create(d, {5, 5});
                break;
            case 1:
                a = Sequence::create(DelayTime::create(d), CallFuncN::create(changeFrom));
                break;
            case 2:
                a = RepeatForever::create(
                    Sequence::create(RotateBy::create(d, 30), CallFuncN::create(changeFrom)));
                break;
            case 3:
                a = Sequence::create(DelayTime::create(d), RemoveSelf::create(next() & 1));
                break;
            case 4:
                // The call comes halfway through the fade and scale: with d = 0.08 it is due at
                // 0.04 s.
                a = Spawn::create(FadeTo::create(d, 10), ScaleTo::create(d, 2),
                                  Sequence::create(DelayTime::create(d / 2), CallFuncN::create(changeFrom)));
                break;
            default:
                a = Repeat::create(Sequence::create(CallFuncN::create(changeFrom), DelayTime::create(d)), 3);
                break;
        }
        // Same range of tags as `change` draws from for `stopActionByTag`, so the two can meet.
        a->setTag(next() % 3);
        n->runAction(a);
    }

    void touch() {
        Director* d = Director::getInstance();
        const int id = next() % 3;
        const Point p = point();
        // Drawn without regard to the id, so the phases of one touch can come in any order.
        const auto phase = static_cast<TouchPhase>(next() % 4);
        d->dispatchTouches(phase, {TouchPoint{id, p, d->convertToUI(p)}});
    }

    void check() {
        // Once a rule is broken later checks do nothing, so the message stays that of the first
        // failing check and `mostNodes` stops growing.
        if (!result_.broken.empty()) return;
        std::size_t live = 0;
        // Goes through the pool and not down from the scene, so nodes kept outside the tree are
        // checked too.
        for (const auto& w : pool_) {
            Node* n = w.get();
            if (!n) continue;
            ++live;
            for (Node* c : n->getChildren())
                if (c->getParent() != n) result_.broken = "a child does not name its parent";
            if (Node* p = n->getParent(); p && !p->hasChild(n))
                result_.broken = "a parent does not list its child";
        }
        result_.mostNodes = std::max(result_.mostNodes, live);
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    int depth_ = 0;
    int pushed_ = 0;
    // Scenes, pads and added nodes, but no transitions; dead entries stay until the next `pick`.
    std::vector<WeakPtr<Node>> pool_;
    std::vector<RefPtr<Node>> kept_;  // alive outside the tree for a while
    MutationResult result_;
};

void Busy::update(float) {
    // Now and then, not every frame: a busy node changes something.
    if (owner && ++ticks % 13 == 0) owner->fromCallback(this);
}
void Pad::ccTouchesBegan(const std::vector<Touch*>&) {
    if (owner) owner->fromCallback(this);
}
void Pad::ccTouchesMoved(const std::vector<Touch*>&) {
    if (owner) owner->fromCallback(this);
}
void Pad::ccTouchesEnded(const std::vector<Touch*>&) {
    if (owner) owner->fromCallback(this);
}
void Pad::keyBackClicked() {
    if (owner) owner->fromCallback(this);
}

}  // namespace

MutationResult mutateScenes(const uint8_t* data, std::size_t size, int maxFrames) {
    return Mutator(data, size).run(maxFrames);
}

}  // namespace mvtest
