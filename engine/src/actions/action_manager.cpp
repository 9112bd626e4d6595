#include "engine/actions/action_manager.h"

#include <unordered_map>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

// Actions live in one flat list in the order they were added, so that within
// a frame the one started later is stepped later (and wins). Removal only
// marks an entry; the list is compacted (and the actions released) when no
// pass is running, which keeps indexes and references stable mid-pass.
struct ActionManager::Impl {
    struct TargetRec {
        bool paused = false;
        std::size_t count = 0;  // live entries of the target
    };
    struct Entry {
        Action* action;
        Node* target;
        TargetRec* rec;  // valid while the entry is live
        bool removed;
    };

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::vector<Entry> entries;
    std::unordered_map<const Node*, TargetRec> targets;
    std::vector<Action*> graveyard;
    bool inPass = false;
    bool flushing = false;
    bool dirty = false;
    std::size_t current = kNone;
    bool currentRemoved = false;

    Impl() {
        entries.reserve(256);
        graveyard.reserve(256);
    }

    void removeAt(std::size_t i) {
        Entry& e = entries[i];
        if (e.removed) return;
        e.removed = true;
        dirty = true;
        if (i == current) currentRemoved = true;
        auto it = targets.find(e.target);
        if (it != targets.end() && --it->second.count == 0) targets.erase(it);
        e.rec = nullptr;
    }

    // Releases removed actions unless a pass or another flush is running.
    // Releasing may destroy nodes whose destructors remove more actions:
    // those are only marked and picked up by the next round of the loop.
    void flush() {
        if (inPass || flushing) return;
        flushing = true;
        while (dirty) {
            dirty = false;
            std::size_t w = 0;
            for (std::size_t r = 0; r < entries.size(); ++r) {
                if (entries[r].removed) graveyard.push_back(entries[r].action);
                else entries[w++] = entries[r];
            }
            entries.resize(w);
            for (std::size_t k = 0; k < graveyard.size(); ++k) graveyard[k]->release();
            graveyard.clear();
        }
        flushing = false;
    }

    bool isAttached(const Action* a) const {
        for (const Entry& e : entries)
            if (!e.removed && e.action == a) return true;
        return false;
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    // Releasing may run node destructors that call back into this manager:
    // empty the structures first so those calls find nothing.
    impl_->inPass = true;
    while (!impl_->entries.empty()) {
        std::vector<Impl::Entry> old;
        old.swap(impl_->entries);
        impl_->targets.clear();
        for (auto& e : old) e.action->release();
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logError("ActionManager::addAction: null action or target ignored");
        return;
    }
    if (impl_->isAttached(action)) {
        logError("ActionManager::addAction: action is already running; ignored");
        return;
    }
    action->retain();
    auto [it, fresh] = impl_->targets.try_emplace(target);
    if (fresh) it->second.paused = paused;
    ++it->second.count;
    impl_->entries.push_back({action, target, &it->second, false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        if (!impl_->entries[i].removed && impl_->entries[i].action == action) {
            impl_->removeAt(i);
            break;
        }
    }
    impl_->flush();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!impl_->targets.count(target)) return;
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        const Impl::Entry& e = impl_->entries[i];
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            impl_->removeAt(i);
            break;
        }
    }
    impl_->flush();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = impl_->targets.find(target);
    if (it == impl_->targets.end()) return;
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        const Impl::Entry& e = impl_->entries[i];
        if (!e.removed && e.target == target) impl_->removeAt(i);
    }
    impl_->flush();
}

void ActionManager::removeAllActions() {
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) impl_->removeAt(i);
    impl_->flush();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (!impl_->targets.count(target)) return nullptr;
    for (const Impl::Entry& e : impl_->entries)
        if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = impl_->targets.find(target);
    return it == impl_->targets.end() ? 0 : it->second.count;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = impl_->targets.find(target);
    if (it != impl_->targets.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = impl_->targets.find(target);
    if (it != impl_->targets.end()) it->second.paused = false;
}

void ActionManager::update(float dt) {
    Impl& m = *impl_;
    if (m.inPass) return;  // a nested pass would step actions twice in one frame
    m.inPass = true;
    // Set while this manager steps an action; true once that action has been removed.
    bool* outerFlag = Action::currentRemoved_;
    Action::currentRemoved_ = &m.currentRemoved;
    // Actions added during the pass are first stepped in the next frame.
    const std::size_t n = m.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A frame's actions outgrow the cache: ask for the ones two ahead
        // while this one steps.
        if (i + 2 < n) {
            const Impl::Entry& ahead = m.entries[i + 2];
            const char* a = reinterpret_cast<const char*>(ahead.action);
            __builtin_prefetch(a);
            __builtin_prefetch(a + 64);
            __builtin_prefetch(ahead.target);
            __builtin_prefetch(ahead.rec);
        }
        {
            const Impl::Entry& e = m.entries[i];
            if (e.removed || e.rec->paused) continue;
        }
        Action* action = m.entries[i].action;
        Node* target = m.entries[i].target;
        m.current = i;
        m.currentRemoved = false;
        // The target may remove (and so release) itself from inside its action.
        target->retain();
        action->step(dt);
        if (!m.currentRemoved && action->isDone()) {
            action->stop();
            m.removeAt(i);
        }
        m.current = Impl::kNone;
        m.currentRemoved = false;
        target->release();
    }
    Action::currentRemoved_ = outerFlag;
    m.inPass = false;
    m.flush();
}

}  // namespace engine
