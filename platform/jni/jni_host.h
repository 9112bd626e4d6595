#pragma once
// The phone's host reached through the JVM: each call of the game becomes a
// static Java method call on the host class that owns it.

#include <engine/host/host.h>

#include "host_classes.h"

namespace morrowvale::jni {

class JniHost : public engine::host::Host {
public:
    explicit JniHost(HostClasses classes = {}) : classes_(classes) {}

    bool showMoreButton() override;
    bool hideMoreButton() override;
    bool setHomeScreenPopup(bool on) override;
    bool setLanguageCode(const std::string& text) override;
    bool handOverBackKey() override;
    bool showFullScreenAd() override;
    bool setMultiTouch(bool on) override;
    bool openShareSheet(const std::string& file) override;
    bool saveToGallery(const std::string& file) override;
    bool setTrackerId(const std::string& id) override;
    bool sendScreen(const std::string& name) override;
    bool showMessageBox(const std::string& message, const std::string& title) override;
    std::string deviceLanguage() override;

private:
    HostClasses classes_;
};

}  // namespace morrowvale::jni
