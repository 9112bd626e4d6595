#pragma once
// What the host's four calls into the game do. The host may call from any
// thread: the calls are queued by the engine and these run on the engine
// thread at the start of the next frame.

#include <string>

namespace HostCallbacks {

// Routes the engine's queued host callbacks to the operations below.
void install();

// The banner leaves room for `text` percent (decimal text) of the height.
void ScaleMyView(const std::string& text);
// A video advert can be shown / has been shown.
void isAdColonyAdAvailable();
void AdColonyVideoShown();
// The share sheet closed.
void saveShareCallback();

}  // namespace HostCallbacks
