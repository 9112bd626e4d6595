#include "kit/DeviceLanguage.h"

#include <engine/base/log.h>
#include <engine/host/host.h>
#include <engine/store/settings.h>

#include <algorithm>

#include "kit/demoClass.h"
#include "shell/Globals.h"

const std::array<const char*, DeviceLanguageCount> DeviceLanguageCodes = {
    "ad", "af", "ar", "be",  "bg", "bn", "bs", "ca",  "cs",  "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa",  "fi", "fr", "he", "hi",  " hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", " lv", "mk", "mr", "nl", "no",  "pa",  "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr",  "sv", "ta", "te", " th", "tr",  "uk", "ur", "vi", "zh",
};

bool isSupportedLanguageID(int id) {
    return std::find(SupportedLanguageIDs.begin(), SupportedLanguageIDs.end(), id) !=
           SupportedLanguageIDs.end();
}

int languageIDForCode(const std::string& code) {
    for (int i = 0; i < DeviceLanguageCount; ++i)
        if (code == DeviceLanguageCodes[i]) return i;
    return EnglishLanguageID;
}

int getCurrentLanguageID() { return languageIDForCode(engine::host::current().deviceLanguage()); }

namespace {

// The player's choice, if one is stored and names a language the game has.
// A stored number outside the eleven is not trusted (it would index texts
// that do not exist); it is left in the store as it is.
bool storedChoice(int& id, bool logDistrust) {
    auto* settings = engine::Settings::getInstance();
    if (!settings->getBoolForKey("IsLocalAppLanguage")) return false;
    id = settings->getIntegerForKey("MyMultiLanguageID");
    if (isSupportedLanguageID(id)) return true;
    if (logDistrust) engine::log("stored language %d is not one the game has; using the device language", id);
    return false;
}

}  // namespace

void settleLanguageAtLaunch() {
    int stored = 0;
    LanguageID = storedChoice(stored, true) ? stored : getCurrentLanguageID();
    demoClass::My_LanguageCodeIs(LanguageID);

    if (storedChoice(stored, false)) {
        LanguageID = stored;
        demoClass::My_LanguageCodeIs(LanguageID);
        return;
    }
    const int device = getCurrentLanguageID();
    LanguageID = isSupportedLanguageID(device) ? device : EnglishLanguageID;
}
