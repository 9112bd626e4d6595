/*
 * Passes the tracker id and screen names to the current host; when the host reports failure, that
 * is only logged, and the caller is not told.
 */
#include "kit/GoogleAnalytics.h"

#include <engine/base/log.h>
#include <engine/host/host.h>

namespace {
// The host's debug log under the bridge's tag.
void bridgeLog(const char* text) { engine::log("D/GoogleAnalyticsJni: %s", text); }
}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& id) {
    if (!engine::host::current().setTrackerId(id))
        bridgeLog("Failed to find static method of setTrackerWithTrackingId");
}

void GoogleAnalytics::sendScreen(const std::string& name) {
    bridgeLog("called");
    if (!engine::host::current().sendScreen(name)) bridgeLog("Failed to find static method of sendScreen");
}
