/*
 * Stands in for a real host by writing each request down as a named call with its arguments. The
 * request methods all go through record(), whose result says whether the named call is present;
 * names marked missing fail and are stored under a prefixed name. Two free functions reduce a
 * locale to a language code.
 */
#include <engine/host/recording_host.h>

#include <cctype>
#include <cstdlib>

namespace engine::host {

bool RecordingHost::record(std::string name, std::vector<std::string> args) {
    const bool present = !missing_.contains(name);
    // With showMore marked missing, the stored name is missing:showMore, so counting showMore
    // gives 0 and the two outcomes can be told apart.
    if (!present) name = "missing:" + name;
    calls_.push_back(Call{std::move(name), std::move(args)});
    // Stored first, so the observer finds the call already in the list.
    if (observer_) observer_(calls_.back());
    return present;
}

bool RecordingHost::showMoreButton() { return record("showMore"); }
bool RecordingHost::hideMoreButton() { return record("hideMore"); }
bool RecordingHost::setHomeScreenPopup(bool on) { return record(on ? "mainScreenTrue" : "mainScreenFalse"); }
bool RecordingHost::setLanguageCode(const std::string& text) { return record("call_multilang", {text}); }
bool RecordingHost::handOverBackKey() { return record("getInstance"); }
bool RecordingHost::showFullScreenAd() { return record("showInterstitialAd"); }
bool RecordingHost::setMultiTouch(bool on) { return record(on ? "multitouchon" : "multitouchoff"); }
bool RecordingHost::openShareSheet(const std::string& file) { return record("SaveImageAndroidJNI", {file}); }
bool RecordingHost::saveToGallery(const std::string& file) { return record("SaveImageToGallery", {file}); }
bool RecordingHost::setTrackerId(const std::string& id) { return record("setTrackerWithTrackingId", {id}); }
bool RecordingHost::sendScreen(const std::string& name) { return record("sendScreen", {name}); }

bool RecordingHost::showMessageBox(const std::string& message, const std::string& title) {
    return record("showDialog", {message, title});
}

// The request is recorded even when it is marked missing; the result is then empty instead of the
// configured language.
std::string RecordingHost::deviceLanguage() {
    if (!record("getCurrentLanguage")) return {};
    return language_;
}

std::vector<Call> RecordingHost::callsNamed(const std::string& name) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

std::size_t RecordingHost::count(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& c : calls_)
        if (c.name == name) ++n;
    return n;
}

void RecordingHost::setMissing(const std::string& name, bool missing) {
    if (missing)
        missing_.insert(name);
    else
        missing_.erase(name);
}

// pt_BR.UTF-8 stops at the underscore and gives pt. An empty string, a digit before the first
// separator, or C.UTF-8, which leaves only c, gives en.
std::string languageFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        if (!std::isalpha(static_cast<unsigned char>(c))) return "en";
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C" and "POSIX" name no language.
    if (code.size() < 2 || code == "posix") return "en";
    return code;
}

std::string languageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LANG"}) {
        // An empty variable counts as unset, but LC_ALL=C settles on en without a look at LANG.
        const char* value = std::getenv(var);
        if (value && *value) return languageFromLocale(value);
    }
    return "en";
}

}  // namespace engine::host
