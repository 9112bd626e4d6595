// The language pop-up, the text table and label shrinking.

#include <engine/base/log.h>
#include <engine/scene/label.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <filesystem>
#include <fstream>

#include "front_fixture.h"
#include "kit/LanguageSelection.h"
#include "kit/MultiLanguage.h"
#include "kit/WrapText.h"
#include "shell/Level_Screen.h"
#include "shell/Main_Screen.h"

using engine::host::Call;

// Adds two helpers to the front screens: one opens the pop-up the way a player does, the other
// swaps the text table for one written by the test.
class LanguageTest : public FrontTest {
protected:
    // The tap comes 2.5 s after the title appears. A pop-up opened from the title is held in lang,
    // one opened from the level map in lang1; the result can be null, so callers assert on it
    // before use.
    LanguageSelection* openFromTitle() {
        toTitle();
        runFor(2.5);
        tapNode(layer<Main_Screen>()->languageButton);
        return lang.get();
    }
    // A table of its own in a fresh asset folder.
    void useTable(const std::string& xml) {
        // The new folder replaces the search path instead of joining it, so the fixture's own
        // table is no longer found. The temporary stream closes at the end of its statement, so
        // the file is complete before the path changes.
        const std::string dir = writablePath() + "assets";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/MultiLanguage.plist") << xml;
        engine::FileUtils::getInstance()->setSearchPaths({dir});
    }
};

TEST_F(LanguageTest, OpenedFromTheTitleItCoversTheScreenAndBlocksTheTitle) {
    LanguageSelection* popup = openFromTitle();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    EXPECT_EQ(popup->getZOrder(), 100);
    EXPECT_FLOAT_EQ(popup->getPositionY(), -1.5f);
    EXPECT_EQ(host().callsNamed("hideMore").size(), 3u) << "splash, title press, pop-up";

    runFor(2.1);  // the title's touch is back on; the pop-up keeps it away
    auto* title = layer<Main_Screen>();
    tapNode(title->playButton);
    // The tap lands on the play button's place, but the pop-up above must keep it from reaching
    // the title.
    EXPECT_FALSE(title->isPlayPressed);
}

TEST_F(LanguageTest, ChoosingTagEightStoresArabicAndRebuildsTheTitle) {
    LanguageSelection* popup = openFromTitle();
    ASSERT_NE(popup, nullptr);
    // Launching also tells the host a language, so those calls are dropped first.
    host().clear();
    // The button's index is not the language number: button 8 stands for language 2, and button 1,
    // used in the next test, for language 19.
    tapNode(popup->languageButtons[8]);
    EXPECT_EQ(LanguageID, 2);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    const std::vector<Call> told = {{"call_multilang", {"2"}}};
    EXPECT_EQ(host().callsNamed("call_multilang"), told);

    // Stored on disk, not only in memory.
    engine::Settings::resetForTests(writablePath());
    EXPECT_TRUE(settings().getBoolForKey("IsLocalAppLanguage"));
    EXPECT_EQ(settings().getIntegerForKey("MyMultiLanguageID"), 2);

    // Old and new screen share the name Main_Screen, so waiting for the name returns at once and
    // proves nothing about the rebuild. The change of layer pointer does. The old pointer is only
    // compared, never followed, as its layer may be gone.
    auto* before = layer<Main_Screen>();
    EXPECT_NEAR(timeUntilScreen("Main_Screen", 0.5), 0, 0.01);
    runUntil([&] { return layer<Main_Screen>() != before; }, 0.5);
    auto* rebuilt = layer<Main_Screen>();
    ASSERT_NE(rebuilt, before) << "a new title screen, without a transition";
    EXPECT_EQ(rebuilt->titleImage->getFileName(), "Arabic.png");

    LanguageID = 13;  // the stored choice wins on every lookup
    // The lookup reads the stored number 2, writes it over the 13 just set and answers in Arabic.
    EXPECT_EQ(VeyMultiLanguageString("SOME TIME AGO"), "SOME TIME AGO [ar]");
    EXPECT_EQ(LanguageID, 2);
}

TEST_F(LanguageTest, ChoosingFromTheLevelMapLeadsToTheTitle) {
    toLevelMap();
    tapNode(layer<Level_Screen>()->languageButton);
    runFor(0.45);
    LanguageSelection* popup = lang1.get();
    ASSERT_NE(popup, nullptr);
    tapNode(popup->languageButtons[1]);
    EXPECT_EQ(LanguageID, 19);
    // The flag is already set while the map is still up; the title itself follows 0.2 s later.
    EXPECT_TRUE(isMainScreen);
    EXPECT_NEAR(timeUntilScreen("Main_Screen", 1), 0.2, kSlack);
    EXPECT_EQ(layer<Main_Screen>()->titleImage->getFileName(), "French.png");
}

TEST_F(LanguageTest, CloseButtonOverTheTitleShowsThePromotionAndItsOverlay) {
    LanguageSelection* popup = openFromTitle();
    ASSERT_NE(popup, nullptr);
    host().clear();
    tapNode(popup->closeButton);
    const std::vector<Call> want = {{"showMore", {}}, {"mainScreenTrue", {}}};
    // The whole record is compared, so the order counts and a third call would fail.
    EXPECT_EQ(host().calls(), want);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(findClass("LanguageSelection"), nullptr);
    EXPECT_EQ(playTimes("Other button.mp3").size(), 2u) << "the opening press and the close";
}

TEST_F(LanguageTest, CloseButtonOverTheMapShowsOnlyThePromotionButton) {
    toLevelMap();
    tapNode(layer<Level_Screen>()->languageButton);
    runFor(0.45);
    LanguageSelection* popup = lang1.get();
    ASSERT_NE(popup, nullptr);
    host().clear();
    tapNode(popup->closeButton);
    const std::vector<Call> want = {{"showMore", {}}};
    EXPECT_EQ(host().calls(), want);
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(findClass("LanguageSelection"), nullptr);
    EXPECT_EQ(screen(), "Level_Screen");
}

TEST_F(LanguageTest, TitleBackKeyClosesThePopUp) {
    LanguageSelection* popup = openFromTitle();
    ASSERT_NE(popup, nullptr);
    runFor(1.0);
    host().clear();
    // The pop-up takes the key press. A press handed on to the host would show up as getInstance,
    // the method behind HandOverBackKey(), hence the zero count at the end.
    back();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(findClass("LanguageSelection"), nullptr);
    const std::vector<Call> want = {{"showMore", {}}, {"mainScreenTrue", {}}};
    EXPECT_EQ(host().calls(), want);
    EXPECT_EQ(host().count("getInstance"), 0u);
}

TEST_F(LanguageTest, LookupFallsBackToEnglishOrTheKey) {
    LanguageID = 19;
    EXPECT_EQ(VeyMultiLanguageString("Yes"), "Yes [fr]");

    // Cleared so that the line found below can only come from this lookup.
    engine::logbook::clear();
    EXPECT_EQ(VeyMultiLanguageString("Not in the table"), "Not in the table");
    EXPECT_TRUE(logContains("Not in the table"));

    useTable(R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>Short</key><array><string>zero</string></array></dict></plist>)");
    // Neither entry 19 nor entry 13: the key itself.
    EXPECT_EQ(VeyMultiLanguageString("Short"), "Short");

    std::string english = R"(<?xml version="1.0"?><plist version="1.0"><dict><key>Hello</key><array>)";
    // Fourteen strings, with indices 0 to 13. LanguageID is still 19 from the top of the test,
    // which is past the end, so the lookup falls back to entry 13 and logs that once.
    for (int i = 0; i <= 13; ++i) english += "<string>hello " + std::to_string(i) + "</string>";
    english += "</array></dict></plist>";
    useTable(english);
    engine::logbook::clear();
    EXPECT_EQ(VeyMultiLanguageString("Hello"), "hello 13") << "an array too short for French";
    EXPECT_EQ(engine::logbook::count("using English"), 1u);

    // A file that cannot be parsed behaves like a table without the key: the key comes back as the
    // text.
    useTable("this is not a property list");
    EXPECT_EQ(VeyMultiLanguageString("Hello"), "Hello");
}

TEST_F(LanguageTest, AStoredLanguageTheGameCannotShowIsNotTaken) {
    // The flag and the number together make up a stored choice, so both are set to have the number
    // considered at all.
    settings().setBoolForKey("IsLocalAppLanguage", true);
    settings().setIntegerForKey("MyMultiLanguageID", 25);  // Italian: told to the host, never shown
    LanguageID = 10;
    EXPECT_EQ(VeyMultiLanguageString("No"), "No [de]");
    // The refused number must not leak into the global either: it stays at 10 and the text stays
    // German.
    EXPECT_EQ(LanguageID, 10);
    // 25 is a real entry of the device table that the game cannot show; 400 lies outside the table
    // altogether.
    settings().setIntegerForKey("MyMultiLanguageID", 400);
    EXPECT_EQ(VeyMultiLanguageString("No"), "No [de]");
}

TEST_F(FrontTest, WrapTextShrinksToTheWidthAndNeverGrows) {
    // The new size is 30 * maxWidth / width, cut to a whole number: 700 into 360 gives 15.4, so
    // 15, and 4000 gives 2.7, so 2. 720 into 10 gives 0.4 and is raised to 1. For 300 the result
    // would be 36, so the label keeps 30.
    struct Case {
        float width;
        float maxWidth;
        float want;
    } cases[] = {{720, 360, 15}, {300, 360, 30}, {360, 360, 30},
                 {700, 360, 15}, {4000, 360, 2}, {720, 10, 1}};
    for (const Case& c : cases) {
        engine::Label* label = engine::Label::create("some words", "Arial", 30, engine::Size(c.width, 40),
                                                     engine::TextHAlignment::Center);
        ASSERT_FLOAT_EQ(label->getContentSize().width, c.width);
        // The label is 40 high and the limit only 10, yet a label that fits in width keeps its
        // size: height plays no part.
        wrapText(label, engine::Size(c.maxWidth, 10));
        EXPECT_FLOAT_EQ(label->getFontSize(), c.want) << c.width << " into " << c.maxWidth;
    }
    // An empty label is 2 wide: 30 * 360 / 2 is no shrink.
    engine::Label* empty = engine::Label::create("", "Arial", 30);
    wrapText(empty, engine::Size(360, 10));
    EXPECT_FLOAT_EQ(empty->getFontSize(), 30);
}
