/*
 * Checks how the game settles on a language. A two-letter device code is turned into its index in
 * a table of 55, and only eleven of those indices can be shown. At launch a supported stored
 * choice comes first, then the device's code, then English, 13. The number told to the host and
 * the one kept in LanguageID are checked separately, because they can differ.
 */
#include <set>

#include "kit/DeviceLanguage.h"
#include "shell_fixture.h"

TEST(DeviceLanguageTable, FiftyFiveCodesWithTheElevenLanguagesWhereExpected) {
    ASSERT_EQ(DeviceLanguageCodes.size(), 55u);
    const std::pair<int, const char*> supported[] = {
        {2, "ar"},  {10, "de"}, {13, "en"}, {15, "es"}, {19, "fr"}, {21, "hi"},
        {26, "ja"}, {29, "ko"}, {34, "nl"}, {41, "ru"}, {54, "zh"},
    };
    // Index to code and code to index are both checked, so moving an entry in the table breaks the
    // test.
    for (auto [id, code] : supported) {
        EXPECT_STREQ(DeviceLanguageCodes[id], code);
        EXPECT_TRUE(isSupportedLanguageID(id));
        EXPECT_EQ(languageIDForCode(code), id);
    }
    EXPECT_STREQ(DeviceLanguageCodes[0], "ad");
    EXPECT_STREQ(DeviceLanguageCodes[25], "it");
    // The leading blank is part of the entry, so a plain "hr" does not match it and ends in
    // English.
    EXPECT_STREQ(DeviceLanguageCodes[22], " hr");
    EXPECT_STREQ(DeviceLanguageCodes[31], " lv");
    EXPECT_STREQ(DeviceLanguageCodes[49], " th");
    int supportedCount = 0;
    // Runs one step beyond each end of the table, so -1 and 55 must count as unsupported.
    for (int id = -1; id <= 55; ++id) supportedCount += isSupportedLanguageID(id);
    EXPECT_EQ(supportedCount, 11);
}

TEST(DeviceLanguageTable, DeviceCodesToNumbers) {
    // The match is exact, with case and length included: "FR" and "fr_FR" both give 13, not 19.
    const std::pair<const char*, int> cases[] = {
        {"it", 25},  {"fr", 19}, {"zh", 54}, {"ad", 0},     {"vi", 53}, {"hr", 13},
        {"lv", 13},  {"th", 13},  // only a blank-prefixed entry would match
        {" hr", 22}, {"", 13},   {"FR", 13}, {"fr_FR", 13}, {"xx", 13}, {"english", 13},
    };
    for (auto [code, id] : cases) EXPECT_EQ(languageIDForCode(code), id) << '"' << code << '"';
}

class LaunchLanguage : public ShellTest {
protected:
    std::vector<std::string> told() {
        std::vector<std::string> out;
        // at(0) throws if a call was recorded without its argument, which fails the test instead
        // of reading past the end.
        for (auto& c : host().callsNamed("call_multilang")) out.push_back(c.args.at(0));
        return out;
    }
    // Writes the same two keys as a choice made in the pop-up, without opening it.
    void storeChoice(int id) {
        settings().setBoolForKey("IsLocalAppLanguage", true);
        settings().setIntegerForKey("MyMultiLanguageID", id);
        settings().flush();
    }
};

TEST_F(LaunchLanguage, DeviceLanguageWithoutAStoredChoice) {
    struct Case {
        const char* device;
        std::vector<std::string> told;
        int languageID;
    } cases[] = {
        {"it", {"25"}, 13},  // told unfiltered, shown in English
        {"fr", {"19"}, 19}, {"hr", {"13"}, 13}, {"", {"13"}, 13}, {"ko", {"29"}, 29},
    };
    for (const auto& c : cases) {
        host().clear();
        host().setDeviceLanguage(c.device);
        // The global would otherwise carry over from the case before: 19 from "fr" would still be
        // there when "hr" starts.
        LanguageID = 13;
        settleLanguageAtLaunch();
        EXPECT_EQ(told(), c.told) << c.device;
        EXPECT_EQ(LanguageID, c.languageID) << c.device;
        EXPECT_EQ(host().count("getCurrentLanguage"), 2u) << c.device;
    }
}

TEST_F(LaunchLanguage, StoredChoiceWinsAndIsToldTwice) {
    storeChoice(29);
    host().setDeviceLanguage("fr");
    launch();
    EXPECT_EQ(LanguageID, 29);
    // The French device would have been told as 19; it does not appear, and the device is not even
    // asked.
    EXPECT_EQ(told(), (std::vector<std::string>{"29", "29"}));
    EXPECT_EQ(host().count("getCurrentLanguage"), 0u);
}

TEST_F(LaunchLanguage, UnsupportedStoredChoiceIsNotTrusted) {
    // 25 is in the table but cannot be shown, 99 lies past its end and -3 before its start. All
    // three fall through to the device's French, 19.
    for (int stored : {25, 99, -3}) {
        host().clear();
        engine::logbook::clear();
        storeChoice(stored);
        host().setDeviceLanguage("fr");
        settleLanguageAtLaunch();
        EXPECT_EQ(LanguageID, 19) << stored;
        EXPECT_EQ(told(), (std::vector<std::string>{"19"})) << stored;
        EXPECT_EQ(logCount("stored language " + std::to_string(stored) + " is not one the game has"), 1u);
        EXPECT_EQ(settings().getIntegerForKey("MyMultiLanguageID"), stored) << "left as it was";
        EXPECT_TRUE(settings().getBoolForKey("IsLocalAppLanguage"));
    }
}

TEST_F(LaunchLanguage, HostWithoutALanguageMethodMeansEnglish) {
    host().setMissing("getCurrentLanguage");
    settleLanguageAtLaunch();
    EXPECT_EQ(LanguageID, 13);
    EXPECT_EQ(told(), (std::vector<std::string>{"13"}));
}

TEST_F(LaunchLanguage, ApplicationAnswersTheDeviceQuery) {
    host().setDeviceLanguage("ja");
    GameApp app;
    // Asks the application object directly, without a launch: "ja" is entry 26.
    EXPECT_EQ(app.getCurrentLanguageID(), 26);
}
