/*
 * Routes touch events to registered delegates and then to the layers of a scene. An event's points
 * become Touch objects, kept by id from Began to Ended or Cancelled; delegates are asked in
 * priority order and may claim a touch, and a claimed touch can be swallowed so that nothing later
 * sees it. What is left goes to the touch-enabled layers. Callbacks may add or remove delegates or
 * change the scene, so the code works on snapshots, looks handlers up again after each call and
 * erases removed ones only once an ending event is delivered.
 */
#include "engine/input/touch_dispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"

namespace engine {

TargetedTouchDelegate::~TargetedTouchDelegate() {
    // A delegate that dies registered must not be called again.
    if (Director::exists()) Director::getInstance()->getTouchDispatcher().removeDelegate(this);
}

struct TouchDispatcher::Impl {
    struct Handler {
        TargetedTouchDelegate* delegate;
        int priority;
        bool swallows;
        // Unique to one registration, so a delegate removed and added again is told from its
        // former entry.
        unsigned long order;
        std::unordered_set<int> claimed;  // touch ids this delegate tracks
        bool removed = false;
    };
    std::vector<Handler> handlers;
    unsigned long nextOrder = 0;
    // Live touches by id: looked up for every finger of every event, so
    // thousands of fingers at once cost no more each than one.
    std::unordered_map<int, RefPtr<Touch>> touches;
    int soleFinger = -1;                 // with multi-touch off, the finger being delivered

    // The pointer is good only until handlers changes; a callback that adds a delegate can move
    // the whole vector.
    Handler* find(const TargetedTouchDelegate* d) {
        for (auto& h : handlers)
            if (h.delegate == d && !h.removed) return &h;
        return nullptr;
    }
    Touch* touch(int id) {
        auto it = touches.find(id);
        return it == touches.end() ? nullptr : it->second.get();
    }
};

TouchDispatcher::TouchDispatcher() : impl_(std::make_unique<Impl>()) {}
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate || impl_->find(delegate)) return;
    Impl::Handler h{delegate, priority, swallows, impl_->nextOrder++, {}, false};
    // Lower priorities come first and equal ones keep their order of arrival: adding 0 to -1, 0,
    // 0, 5 puts it just before the 5.
    auto pos = std::upper_bound(impl_->handlers.begin(), impl_->handlers.end(), priority,
                                [](int p, const Impl::Handler& x) { return p < x.priority; });
    impl_->handlers.insert(pos, std::move(h));
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    // Marked, not erased: a dispatch in progress may be walking the list.
    for (auto& h : impl_->handlers)
        if (h.delegate == delegate) h.removed = true;
}

bool TouchDispatcher::hasDelegate(const TargetedTouchDelegate* delegate) const {
    return impl_->find(delegate) != nullptr;
}

// Delegates stay registered and get no cancel call; later moves and ends of fingers still down
// have unknown ids and are dropped.
void TouchDispatcher::reset() {
    impl_->touches.clear();
    impl_->soleFinger = -1;
    for (auto& h : impl_->handlers) h.claimed.clear();
}

std::size_t TouchDispatcher::activeTouchCount() const { return impl_->touches.size(); }

namespace {
// Lists a layer before its children. The references keep each layer alive until its turn, even if
// an earlier callback detaches it.
void collect(Node* node, std::vector<RefPtr<Layer>>& out, bool keypad) {
    if (auto* layer = dynamic_cast<Layer*>(node)) {
        if (keypad ? layer->isKeypadEnabled() : layer->isTouchEnabled()) out.emplace_back(layer);
    }
    for (Node* c : node->getChildren()) collect(c, out, keypad);
}

bool stillListening(Layer* layer, Node* root, bool keypad) {
    if (!layer->isRunning()) return false;
    if (!(keypad ? layer->isKeypadEnabled() : layer->isTouchEnabled())) return false;
    for (Node* p = layer; p; p = p->getParent())
        if (p == root) return true;
    return false;
}
}  // namespace

void TouchDispatcher::dispatch(Node* root, TouchPhase phase, const std::vector<TouchPoint>& points) {
    Impl& m = *impl_;
    // Keep the scene alive through the dispatch even if it is replaced.
    RefPtr<Node> keepRoot(root);

    // Touch objects for this event; unknown ids on move/end are dropped.
    std::vector<RefPtr<Touch>> event;
    for (const TouchPoint& p : points) {
        if (phase == TouchPhase::Began) {
            if (m.touch(p.id)) continue;
            // The extra finger is never stored, so its moves and its end are ignored as well.
            if (!multiTouch_ && m.soleFinger != -1) continue;
            auto* t = new Touch(p.id, p.location, p.viewLocation);
            RefPtr<Touch> ref(t);
            // The RefPtr holds its own reference; this gives back the one from new.
            t->release();
            m.touches.emplace(p.id, ref);
            if (!multiTouch_) m.soleFinger = p.id;
            event.push_back(ref);
        } else if (Touch* t = m.touch(p.id)) {
            t->moveTo(p.location, p.viewLocation);
            event.emplace_back(t);
        }
    }
    bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    // Runs after delivery, since Ended and Cancelled still need the claims to find their
    // delegates.
    auto forget = [&] {
        if (!ending) return;
        for (auto& t : event) {
            m.touches.erase(t->getID());
            if (m.soleFinger == t->getID()) m.soleFinger = -1;
            for (auto& h : m.handlers) h.claimed.erase(t->getID());
        }
        std::erase_if(m.handlers, [](const Impl::Handler& h) { return h.removed; });
    };
    // With nobody to deliver to, an ending touch must still be forgotten, or its id would block a
    // later Began.
    if (event.empty() || !root || !dispatchEvents_) {
        forget();
        return;
    }

    // 1. Targeted delegates, in a snapshot of the current order.
    std::vector<Touch*> remaining;
    for (auto& t : event) remaining.push_back(t.get());
    std::vector<std::pair<TargetedTouchDelegate*, unsigned long>> snapshot;
    for (auto& h : m.handlers)
        if (!h.removed) snapshot.emplace_back(h.delegate, h.order);
    for (auto [delegate, order] : snapshot) {
        if (remaining.empty()) break;
        auto* h = m.find(delegate);
        // Skips a delegate that an earlier callback removed, also when it was added again
        // meanwhile.
        if (!h || h->order != order) continue;
        // The touches this delegate does not swallow go on to the next.
        std::vector<Touch*> passed;
        passed.reserve(remaining.size());
        for (std::size_t i = 0; i < remaining.size(); ++i) {
            Touch* t = remaining[i];
            bool claimed = false;
            h = m.find(delegate);
            // The delegate left during the previous touch: the touches it has not seen go on to
            // the next delegate.
            if (!h) {
                passed.insert(passed.end(), remaining.begin() + static_cast<long>(i), remaining.end());
                break;
            }
            if (phase == TouchPhase::Began) {
                claimed = delegate->ccTouchBegan(t);
                h = m.find(delegate);
                if (claimed && h) h->claimed.insert(t->getID());
            } else if (h->claimed.count(t->getID())) {
                claimed = true;
                if (phase == TouchPhase::Moved) delegate->ccTouchMoved(t);
                else if (phase == TouchPhase::Ended) delegate->ccTouchEnded(t);
                else delegate->ccTouchCancelled(t);
                h = m.find(delegate);
            }
            // Of touches 1 and 2, a swallowing delegate that claims 1 passes on only 2; one that
            // unregistered itself in the callback swallows nothing.
            if (!(claimed && h && h->swallows)) passed.push_back(t);
        }
        remaining = std::move(passed);
    }

    // 2. Set-based layer handlers, receivers fixed now.
    if (!remaining.empty()) {
        std::vector<RefPtr<Layer>> layers;
        collect(root, layers, false);
        for (auto& layer : layers) {
            // An earlier layer may have stopped, disabled or detached this one.
            if (!stillListening(layer.get(), root, false)) continue;
            switch (phase) {
                case TouchPhase::Began: layer->ccTouchesBegan(remaining); break;
                case TouchPhase::Moved: layer->ccTouchesMoved(remaining); break;
                case TouchPhase::Ended: layer->ccTouchesEnded(remaining); break;
                case TouchPhase::Cancelled: layer->ccTouchesCancelled(remaining); break;
            }
        }
    }
    forget();
}

// Nothing swallows the key: each listening layer gets it, parents before children.
void TouchDispatcher::dispatchBackKey(Node* root) {
    if (!root) return;
    RefPtr<Node> keepRoot(root);
    std::vector<RefPtr<Layer>> layers;
    collect(root, layers, true);
    for (auto& layer : layers)
        if (stillListening(layer.get(), root, true)) layer->keyBackClicked();
}

}  // namespace engine
