#pragma once
// The bridge to the host's analytics service: the tracker and screen names
// ("morrowvale_" + the screen's class name, sent from each screen's init).

#include <string>

class GoogleAnalytics {
public:
    GoogleAnalytics() = delete;

    static void setTrackerWithTrackingId(const std::string& id);
    static void sendScreen(const std::string& name);
};

// The game's tracking identifier.
inline constexpr const char* TrackingId = "UA-27350918-4";
