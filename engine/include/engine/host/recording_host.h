#pragma once
// The desktop host: it does nothing a phone would do, it writes every call
// down in order so that tests and the headless dump can read them back.
//
// A call is recorded under the host's own method name ("showMore",
// "mainScreenFalse", "call_multilang", "multitouchon", "sendScreen", ...)
// with its arguments as text. The device language is whatever the platform
// sets (the desktop takes it from the environment or the command line).

#include <engine/host/host.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine::host {

struct Call {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const Call&) const = default;
};

class RecordingHost : public Host {
public:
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

    const std::vector<Call>& calls() const { return calls_; }
    // The calls of one name, in order.
    std::vector<Call> callsNamed(const std::string& name) const;
    std::size_t count(const std::string& name) const;
    void clear() { calls_.clear(); }

    void setDeviceLanguage(std::string code) { language_ = std::move(code); }

    // Makes the named host method absent: the call is recorded with a
    // leading "missing:" and reports false, as a phone without it would.
    void setMissing(const std::string& name, bool missing = true);

    // Called after every recorded call (the desktop switches the engine's
    // multi-touch from "multitouchon" / "multitouchoff").
    void setObserver(std::function<void(const Call&)> observer) { observer_ = std::move(observer); }

private:
    bool record(std::string name, std::vector<std::string> args = {});

    std::vector<Call> calls_;
    std::string language_ = "en";
    std::set<std::string> missing_;
    std::function<void(const Call&)> observer_;
};

// The installed host if it is a RecordingHost, else null.
RecordingHost* recording();

// Installs a fresh RecordingHost and returns it.
RecordingHost& installRecording();

// The language code of a POSIX locale: LC_ALL, else LANG ("fr_FR.UTF-8" ->
// "fr"); "en" when neither names a language ("C", "POSIX", unset).
std::string languageFromEnvironment();
// The same rule for one locale string.
std::string languageFromLocale(const std::string& locale);

}  // namespace engine::host
