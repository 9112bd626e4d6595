#pragma once
// The device's language as a number, and the language the game starts in.
//
// LanguageID indexes DeviceLanguageCodes. Eleven of the 55 are languages the
// game has texts for; the others are told to the host but never shown.

#include <array>
#include <string>

constexpr int DeviceLanguageCount = 55;
// Three entries keep a leading blank (" hr", " lv", " th"): no device code
// matches them, so those devices count as English.
extern const std::array<const char*, DeviceLanguageCount> DeviceLanguageCodes;

constexpr int EnglishLanguageID = 13;
constexpr std::array<int, 11> SupportedLanguageIDs = {2, 10, 13, 15, 19, 21, 26, 29, 34, 41, 54};

bool isSupportedLanguageID(int id);

// Index of the first code equal to `code`, or 13.
int languageIDForCode(const std::string& code);

// Asks the host for the device's language code and returns its index, or 13.
int getCurrentLanguageID();

// Settles LanguageID at launch and tells the host: the player's stored
// choice (told twice) when there is a usable one, else the device language
// (told once, unfiltered; LanguageID becomes it only if supported, else 13).
void settleLanguageAtLaunch();
