#pragma once
// What the host's four calls into the game do. The host may call from any
// thread: the calls are queued by the engine and these run on the engine
// thread at the start of the next frame.

#include <string>

namespace HostCallbacks {

// Routes the engine's queued host callbacks to the operations below.
void install();

// The banner leaves room for `text` percent (decimal text) of the height.
// A report whose scale is not in (0, 1.02] is logged and ignored whole; one
// that comes before the first frame is kept for the first scene.
void ScaleMyView(const std::string& text);
// A video advert can be shown / has been shown.
void isAdColonyAdAvailable();
void AdColonyVideoShown();
// The share sheet closed.
void saveShareCallback();

}  // namespace HostCallbacks
