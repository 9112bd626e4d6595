/*
 * Finds a translated text by first refreshing LanguageID from the settings and then trying the
 * chosen language, English and the key itself in that order.
 */
#include "kit/MultiLanguage.h"

#include <engine/base/log.h>
#include <engine/plist/plist.h>
#include <engine/store/settings.h>

#include "kit/DeviceLanguage.h"
#include "shell/Globals.h"

std::string VeyMultiLanguageString(const std::string& key) {
    auto* settings = engine::Settings::getInstance();
    // Without this flag the stored number is not looked at and LanguageID keeps its present value.
    if (settings->getBoolForKey("IsLocalAppLanguage")) {
        const int stored = settings->getIntegerForKey("MyMultiLanguageID");
        // A damaged store must not pick an index the table has no texts for.
        if (isSupportedLanguageID(stored))
            LanguageID = stored;
        else
            engine::log("stored language %d is not supported; keeping %d", stored, LanguageID);
    }

    const engine::PlistValue table = engine::plist::parseFile(MultiLanguageFile);
    const engine::PlistValue& texts = table[key];
    if (!texts.isArray()) {
        engine::log("no translations for \"%s\"", key.c_str());
        return key;
    }
    // An index past the end has to read as a value that is not a string, or the English fallback
    // is never reached.
    const engine::PlistValue& text = texts[LanguageID];
    if (text.isString()) return text.asString();
    engine::log("no text %d for \"%s\"; using English", LanguageID, key.c_str());
    const engine::PlistValue& english = texts[EnglishLanguageID];
    return english.isString() ? english.asString() : key;
}
