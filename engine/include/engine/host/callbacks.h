#pragma once
// The host's calls into the game arrive on whatever thread the host uses.
// They are queued here and run on the engine thread at the start of the
// next frame (the director calls drainCallbacks() first thing in a frame),
// so the game never needs a lock.

#include <cstddef>
#include <functional>
#include <string>

namespace engine::host {

enum class CallbackKind {
    AdAvailable,  // a video advert can be shown
    VideoShown,   // the video advert finished
    ShareDone,    // the share sheet closed
    BannerScale,  // the banner's room, as decimal text in `text`
};

struct HostCallback {
    CallbackKind kind;
    std::string text;
};

const char* callbackName(CallbackKind kind);

// Any thread. Queues one callback.
void postCallback(CallbackKind kind, std::string text = {});

// Engine thread. What runs each callback (the game installs it at launch).
using CallbackHandler = std::function<void(const HostCallback&)>;
void setCallbackHandler(CallbackHandler handler);

// Engine thread. Runs the callbacks queued so far, oldest first; callbacks
// posted while they run wait for the next drain. With no handler installed
// each one is logged and dropped. Returns how many ran.
std::size_t drainCallbacks();

// Any thread.
std::size_t pendingCallbacks();
void clearCallbacks();

}  // namespace engine::host
