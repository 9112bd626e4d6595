/*
 * Queues host callbacks from any thread and delivers them in posting order on the thread that
 * drains. Posting appends under the mutex; draining swaps the whole queue out and runs the handler
 * with the lock released, so a handler may post again without deadlock, and what it posts waits
 * for the next drain.
 */
#include <engine/base/log.h>
#include <engine/host/callbacks.h>

#include <deque>
#include <mutex>
#include <utility>

namespace engine::host {

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<HostCallback> items;
};

Queue& queue() {
    static Queue q;
    return q;
}

// Touched only on the engine thread.
CallbackHandler& handler() {
    static CallbackHandler h;
    return h;
}

}  // namespace

const char* callbackName(CallbackKind kind) {
    switch (kind) {
        case CallbackKind::AdAvailable:
            return "isAdColonyAdAvailable";
        case CallbackKind::VideoShown:
            return "AdColonyVideoShown";
        case CallbackKind::ShareDone:
            return "saveShareCallback";
        case CallbackKind::BannerScale:
            return "ScaleMyView";
    }
    return "unknown";
}

void postCallback(CallbackKind kind, std::string text) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.items.push_back(HostCallback{kind, std::move(text)});
}

void setCallbackHandler(CallbackHandler h) { handler() = std::move(h); }

std::size_t drainCallbacks() {
    {
        // Most frames have nothing queued; an empty deque still allocates.
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        if (q.items.empty()) return 0;
    }
    std::deque<HostCallback> batch;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        // The swap takes constant time, so posters are held up only briefly, and the loop below
        // walks a list nobody else can change.
        batch.swap(q.items);
    }
    for (const HostCallback& cb : batch) {
        // A copy, so that a callback may install another handler.
        if (CallbackHandler h = handler())
            h(cb);
        else
            log("host callback %s dropped: nothing handles it", callbackName(cb.kind));
    }
    // Dropped callbacks count too: three posted with no handler return 3.
    return batch.size();
}

std::size_t pendingCallbacks() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

// Discards queued items unseen; a batch already taken by a running drain is still delivered.
void clearCallbacks() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.items.clear();
}

}  // namespace engine::host
