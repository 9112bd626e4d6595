#pragma once
// The game's few translated texts, from the table "MultiLanguage.plist": a
// dictionary whose keys are the English texts and whose values are arrays
// of strings indexed by LanguageID.

#include <string>

inline constexpr const char* MultiLanguageFile = "MultiLanguage.plist";

// The text for `key` in the current language. The player's stored choice
// ("IsLocalAppLanguage" / "MyMultiLanguageID") becomes LanguageID first when
// it is a supported language. The table is read on every call.
//
// A key the table lacks (or an unreadable table) gives the key itself, the
// English text; an array too short for LanguageID gives its English entry.
// Each fallback writes one log line.
std::string VeyMultiLanguageString(const std::string& key);
