#pragma once
// The phone's host as the game sees it: the promotion overlay, the adverts,
// multi-touch, the language, the share sheet, the gallery and analytics.
//
// The game's bridge classes call only this interface. The platform installs
// the implementation: the recording desktop host (the default), or the JVM
// host on the phone. Every call is made on the engine thread.
//
// Each call returns whether the host had the method and ran it; callers that
// care (the analytics bridge logs a miss) read it, the rest ignore it.

#include <memory>
#include <string>

namespace engine::host {

class Host {
public:
    virtual ~Host() = default;

    // Promotion button and overlay of the app's activity.
    virtual bool showMoreButton() = 0;
    virtual bool hideMoreButton() = 0;
    virtual bool setHomeScreenPopup(bool on) = 0;
    // Tells the host the game's language number, as decimal text.
    virtual bool setLanguageCode(const std::string& text) = 0;
    // Lets the activity handle the back key after the game did.
    virtual bool handOverBackKey() = 0;

    virtual bool showFullScreenAd() = 0;
    virtual bool setMultiTouch(bool on) = 0;

    // Both take a file name in the writable folder.
    virtual bool openShareSheet(const std::string& file) = 0;
    virtual bool saveToGallery(const std::string& file) = 0;

    // Analytics service.
    virtual bool setTrackerId(const std::string& id) = 0;
    virtual bool sendScreen(const std::string& name) = 0;

    // The engine's message box.
    virtual bool showMessageBox(const std::string& message, const std::string& title) = 0;

    // The device's language as a short code such as "fr"; empty if unknown.
    virtual std::string deviceLanguage() = 0;
};

// The installed host. Until a platform installs one, a RecordingHost.
Host& current();

// Replaces the installed host (null puts a fresh RecordingHost back).
void install(std::unique_ptr<Host> host);

}  // namespace engine::host
