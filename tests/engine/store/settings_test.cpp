/*
 * Exercises a key/value store that keeps its entries as text and persists them to settings.xml in
 * one folder. The fixture gives each test a fresh folder and points the store singleton at it;
 * store() returns that singleton, and reload() resets it on the same folder, so what is read
 * afterwards came from disk. Tests that need a broken file write it first and reset the store
 * afterwards, because the load has to find the file in place. Several outcomes are checked through
 * the in-memory log, which is cleared at the start of a test or case so its counts stay exact.
 */
#include "engine/store/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"
#include "engine/loaders/bounded_child.h"
#include "temp_folder.h"

using namespace engine;
using store_test::readFile;
using store_test::TempFolder;

namespace {

// GoogleTest builds a new fixture object for each test, so dir is a different folder each time. As
// a member it exists before SetUp() runs and is removed only after TearDown().
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        logbook::setEcho(false);
        // Cleared before the reset, so a test's counts include what the load logs and nothing from
        // an earlier test.
        logbook::clear();
        Settings::resetForTests(dir.path());
    }
    // The hook is set through a static call and would otherwise stay in force for the next test's
    // flush.
    void TearDown() override { FileUtils::setAtomicWriteHookForTests(nullptr); }

    Settings& store() { return *Settings::getInstance(); }
    // Reads the store again from disk, as the next launch would.
    Settings& reload() {
        // Drops the in-memory store without flushing it; UnflushedChangesAreNotOnDisk depends on
        // that.
        Settings::resetForTests(dir.path());
        return store();
    }
    std::string file() const { return dir / "settings.xml"; }

    TempFolder dir;
};

TEST_F(SettingsTest, MissingKeysReadAsTheirDefaults) {
    Settings& s = store();
    EXPECT_FALSE(s.getBoolForKey("IsLocalAppLanguage"));
    EXPECT_EQ(s.getIntegerForKey("SpineResetData"), 0);
    EXPECT_EQ(s.getFloatForKey("Scale_Ratio"), 0.0f);
    EXPECT_EQ(s.getDoubleForKey("d"), 0.0);
    EXPECT_EQ(s.getStringForKey("1000"), "");
    EXPECT_TRUE(s.getBoolForKey("b", true));
    EXPECT_EQ(s.getIntegerForKey("i", 7), 7);
    EXPECT_EQ(s.getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_EQ(s.getStringForKey("s", "x"), "x");
    // Reading with a default does not create the entry: "s" was just read as "x" and still has no
    // key.
    EXPECT_FALSE(s.hasKey("s"));
}

TEST_F(SettingsTest, TextThatDoesNotReadAsTheTypeGivesTheDefault) {
    Settings& s = store();
    s.setStringForKey("word", "hello");
    s.setIntegerForKey("n", 12);
    s.setFloatForKey("x", 1.5f);
    s.setBoolForKey("yes", true);
    // What each getter must return when its fallback is true, 9, 9.0f or "?". A 9 means the text
    // was refused: "1.5" is not cut down to the integer 1 and "true" does not count as 1, while
    // "12" reads as both 12 and 12.0f.
    struct Case {
        const char* key;
        bool b;
        int i;
        float f;
        std::string str;
    } cases[] = {
        {"word", true, 9, 9.0f, "hello"},
        {"n", true, 12, 12.0f, "12"},
        {"x", true, 9, 1.5f, "1.5"},
        {"yes", true, 9, 9.0f, "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.getBoolForKey(c.key, true), c.b);
        EXPECT_EQ(s.getIntegerForKey(c.key, 9), c.i);
        EXPECT_EQ(s.getFloatForKey(c.key, 9.0f), c.f);
        EXPECT_EQ(s.getStringForKey(c.key, "?"), c.str);
    }
    // The rows above expect true, which is also their fallback. Here the fallback is true and the
    // answer false, so it can only come from the stored text.
    s.setBoolForKey("no", false);
    EXPECT_FALSE(s.getBoolForKey("no", true));
}

TEST_F(SettingsTest, ValuesSurviveFlushAndReload) {
    Settings& s = store();
    s.setBoolForKey("Ad_Gravity_Bottom", true);
    s.setBoolForKey("IsAppOpenFirsTime_Spine", false);
    s.setIntegerForKey("SpineResetData", 1003);
    s.setIntegerForKey("min", std::numeric_limits<int>::min());
    s.setIntegerForKey("max", std::numeric_limits<int>::max());
    // Floats and doubles are compared exactly after the reload, so their text must carry enough
    // digits. With six fixed decimals, 1e-30f would be written as 0.000000 and come back as zero,
    // and 1.0 / 3.0 as 0.333333.
    s.setFloatForKey("Scale_Ratio", 0.1f);
    s.setFloatForKey("tiny", 1e-30f);
    s.setDoubleForKey("third", 1.0 / 3.0);
    s.setStringForKey("1000", "Charcter_01.atlas");
    s.setStringForKey("empty", "");
    ASSERT_TRUE(s.flush());

    Settings& r = reload();
    EXPECT_TRUE(r.getBoolForKey("Ad_Gravity_Bottom"));
    EXPECT_FALSE(r.getBoolForKey("IsAppOpenFirsTime_Spine", true));
    EXPECT_EQ(r.getIntegerForKey("SpineResetData"), 1003);
    EXPECT_EQ(r.getIntegerForKey("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(r.getIntegerForKey("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(r.getFloatForKey("Scale_Ratio"), 0.1f);
    EXPECT_EQ(r.getFloatForKey("tiny"), 1e-30f);
    EXPECT_EQ(r.getDoubleForKey("third"), 1.0 / 3.0);
    EXPECT_EQ(r.getStringForKey("1000"), "Charcter_01.atlas");
    // An empty value is still an entry: the key exists and the fallback "x" is not used.
    EXPECT_TRUE(r.hasKey("empty"));
    EXPECT_EQ(r.getStringForKey("empty", "x"), "");
    EXPECT_EQ(r.entries().size(), 10u);
}

TEST_F(SettingsTest, UnflushedChangesAreNotOnDisk) {
    store().setIntegerForKey("a", 1);
    ASSERT_TRUE(store().flush());
    store().setIntegerForKey("a", 2);
    store().setIntegerForKey("b", 3);
    // Only a = 1 was flushed. The later a = 2 and the new key b lived in memory and went with the
    // reset, and store() on the next line already returns the reloaded instance.
    EXPECT_EQ(reload().getIntegerForKey("a"), 1);
    EXPECT_FALSE(store().hasKey("b"));
}

TEST_F(SettingsTest, AnyStringIsAKeyAndAValue) {
    // Strings that a plain XML attribute would lose or change. Parsers turn a raw newline or tab
    // in an attribute into a space, XML 1.0 has no way to write U+0001 or U+FFFE, and "%", "%25"
    // and "%zz" would be misread by a percent escape that left the percent sign itself alone.
    const std::string odd[] = {
        "",
        "a b",
        "SpineDataFlag_Charcter 01 (copy).atlas",
        "%",
        "%25",
        "%zz",
        "<tag attr=\"x\">&amp;'</tag>",
        "line\nbreak\ttab\rreturn",
        "  leading and trailing  ",
        std::string("nul\0inside", 10),
        "\x01\x1f\x7f",
        "\xc3\xbc\xe2\x82\xac\xf0\x9f\x90\xb4",  // valid UTF-8
        "\xff\xfe\xc3",                          // broken UTF-8
        "\xef\xbf\xbe",                          // U+FFFE
    };
    for (const auto& s : odd) store().setStringForKey(s, "value of " + s);
    ASSERT_TRUE(store().flush());
    Settings& r = reload();
    // The sizes match only if no two keys became the same on the way, as "%" and "%25" would if
    // one were decoded once too often.
    EXPECT_EQ(r.entries().size(), std::size(odd));
    for (const auto& s : odd) {
        SCOPED_TRACE(::testing::PrintToString(s));
        EXPECT_EQ(r.getStringForKey(s, "missing"), "value of " + s);
    }
    EXPECT_EQ(logbook::count("settings"), 0u);
}

TEST_F(SettingsTest, EntriesAreSortedByKey) {
    store().setIntegerForKey("b", 2);
    store().setStringForKey("a", "x");
    store().setBoolForKey("c", true);
    using E = std::vector<std::pair<std::string, std::string>>;
    // Inserted as b, a, c but listed by key, with each value in its stored text form: the integer
    // 2 as "2" and the bool as "true".
    EXPECT_EQ(store().entries(), (E{{"a", "x"}, {"b", "2"}, {"c", "true"}}));
}

TEST_F(SettingsTest, UnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    // Not only unparsable bytes count as unreadable. A zero-length file is set aside too, unlike a
    // missing one, and so is well-formed XML under a root other than the expected one.
    struct Case {
        const char* what;
        std::string contents;
    } cases[] = {
        {"garbage", "\x89PNG not xml at all"},
        {"truncated", "<?xml version=\"1.0\"?>\n<settings>\n  <entry key=\"a\" val"},
        {"empty", ""},
        {"another root", "<plist><dict/></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder per case, so the number in the new name starts again at 1.
        TempFolder d;
        d.write("settings.xml", c.contents);
        logbook::clear();
        Settings::resetForTests(d.path());
        Settings& s = store();
        EXPECT_TRUE(s.entries().empty());
        // The file is moved, not copied: the old name is free again and the bytes are unchanged
        // under the new one.
        EXPECT_FALSE(std::filesystem::exists(d / "settings.xml"));
        EXPECT_EQ(readFile(d / "settings.xml.corrupt-1"), c.contents);
        EXPECT_EQ(logbook::count("set aside as"), 1u);

        // The store works on: the next flush writes a good file.
        s.setIntegerForKey("k", 5);
        ASSERT_TRUE(s.flush());
        Settings::resetForTests(d.path());
        EXPECT_EQ(store().getIntegerForKey("k"), 5);
    }
}

TEST_F(SettingsTest, ASecondCorruptFileDoesNotOverwriteTheFirst) {
    // SetUp() has already opened the store on an empty folder, so each file is written first and
    // only the following reload() meets it. The second finds corrupt-1 taken and goes to
    // corrupt-2.
    dir.write("settings.xml", "first");
    reload();
    dir.write("settings.xml", "second");
    reload();
    EXPECT_EQ(readFile(dir / "settings.xml.corrupt-1"), "first");
    EXPECT_EQ(readFile(dir / "settings.xml.corrupt-2"), "second");
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileIsSetAside) {
    std::filesystem::create_directory(dir / "settings.xml");
    Settings& s = reload();
    EXPECT_TRUE(s.entries().empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.xml.corrupt-1"));
    s.setBoolForKey("k", true);
    // The folder has to be out of the way by now, since the flush puts a regular file under the
    // same name.
    EXPECT_TRUE(s.flush());
}

TEST_F(SettingsTest, APipeOrDeviceInPlaceOfTheFileIsSetAsideWithoutBlocking) {
    // A FIFO with no writer would hold the launch for ever if it were opened.
    for (const char* what : {"fifo", "device"}) {
        SCOPED_TRACE(what);
        TempFolder d;
        if (std::string(what) == "fifo")
            ASSERT_EQ(::mkfifo((d / "settings.xml").c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/zero", d / "settings.xml");
        // Run in a child so that a blocked open, or an endless read of /dev/zero, fails the test
        // instead of hanging it. The child's store and log vanish with it, so both are checked
        // inside and reported as status 0 or 1; only the disk is checked from here.
        hostile::ChildResult r = hostile::runInChild([&] {
            logbook::clear();
            Settings::resetForTests(d.path());
            return Settings::getInstance()->entries().empty() && logbook::count("set aside as") == 1 ? 0 : 1;
        });
        EXPECT_TRUE(r.finished) << "the launch blocked for " << r.seconds << " s";
        EXPECT_EQ(r.status, 0);
        // symlink_status looks at the name itself and does not follow the link to the device.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(d / "settings.xml.corrupt-1")));
    }
}

TEST_F(SettingsTest, AFileOverTheCapsIsSetAside) {
    // Both files are well-formed and just over one limit: the first is kMaxFileBytes of blanks
    // plus the tags around them, the second has kMaxEntries + 1 entries because its loop runs up
    // to and including the limit.
    struct Case {
        const char* what;
        std::string contents;
    } cases[] = {
        {"too large", "<?xml version=\"1.0\"?>\n<settings>\n" + std::string(Settings::kMaxFileBytes, ' ') +
                          "</settings>\n"},
        {"too many entries", [] {
             std::string t = "<?xml version=\"1.0\"?>\n<settings>\n";
             for (std::size_t i = 0; i <= Settings::kMaxEntries; ++i)
                 t += "<entry key=\"k" + std::to_string(i) + "\" value=\"1\"/>\n";
             return t + "</settings>\n";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder d;
        d.write("settings.xml", c.contents);
        logbook::clear();
        Settings::resetForTests(d.path());
        EXPECT_TRUE(store().entries().empty());
        // The oversized file is kept whole, not cut to the cap.
        EXPECT_EQ(readFile(d / "settings.xml.corrupt-1"), c.contents);
        EXPECT_EQ(logbook::count("set aside as"), 1u);
    }
}

TEST_F(SettingsTest, AFullStoreRefusesNewEntriesAndWhatItWritesLoadsAgain) {
    Settings& s = store();
    // Fills the store exactly, from k0 to kMaxEntries - 1, so the next new key is the first one
    // refused.
    for (std::size_t i = 0; i < Settings::kMaxEntries; ++i) s.setIntegerForKey("k" + std::to_string(i), 1);
    s.setIntegerForKey("one too many", 1);
    EXPECT_FALSE(s.hasKey("one too many"));
    EXPECT_EQ(logbook::count("not stored: the store is full"), 1u);
    s.setIntegerForKey("k0", 2);  // a change to a key already there is kept
    // Values that escape to the most bytes, up to the text cap.
    std::string worst(Settings::kMaxTextBytes / 4, '"');
    s.setStringForKey("k1", worst);
    s.setStringForKey("k2", worst);
    s.setStringForKey("k3", worst);
    ASSERT_TRUE(s.flush());
    // The load sets aside a file above this size, so a flush that exceeded it would cost the user
    // the whole store at the next launch.
    EXPECT_LE(std::filesystem::file_size(file()), Settings::kMaxFileBytes);
    Settings& again = reload();
    EXPECT_EQ(again.entries().size(), Settings::kMaxEntries);
    EXPECT_EQ(again.getIntegerForKey("k0"), 2);
    EXPECT_EQ(again.getStringForKey("k1"), worst);
    EXPECT_FALSE(logbook::contains("set aside"));
}

TEST_F(SettingsTest, MalformedEntriesAreSkippedAndTheRestKept) {
    dir.write("settings.xml",
              "<settings><entry key=\"good\" value=\"1\"/><entry value=\"2\"/><other/></settings>");
    Settings& s = reload();
    EXPECT_EQ(s.getIntegerForKey("good"), 1);
    EXPECT_EQ(s.entries().size(), 1u);
    // The two are the entry without a key and the element that is not an entry. Neither makes the
    // whole file unreadable, so it stays where it is.
    EXPECT_EQ(logbook::count("skipped 2 malformed entries"), 1u);
    EXPECT_TRUE(std::filesystem::exists(file()));
}

// The child process dies after the new contents are in the temporary file
// but before the rename: the flushed state on disk must be the old one.
TEST_F(SettingsTest, AWriteKilledBeforeTheRenameLosesNothingFlushed) {
    store().setStringForKey("MyMultiLanguageID", "3");
    ASSERT_TRUE(store().flush());
    std::string before = readFile(file());

    // The statement runs in a child process, so the hook and the two changes do not reach this
    // process. _exit ends the child on the spot, without destructors or exit handlers that could
    // finish the write. Exit code 7 also proves that the flush got as far as the hook.
    EXPECT_EXIT(
        {
            FileUtils::setAtomicWriteHookForTests([](const std::string&) { ::_exit(7); });
            store().setStringForKey("MyMultiLanguageID", "9");
            store().setBoolForKey("new", true);
            store().flush();
        },
        ::testing::ExitedWithCode(7), "");

    EXPECT_TRUE(std::filesystem::exists(file() + ".tmp"));  // left by the dead child
    EXPECT_EQ(readFile(file()), before);
    Settings& r = reload();
    EXPECT_EQ(r.getStringForKey("MyMultiLanguageID"), "3");
    EXPECT_FALSE(r.hasKey("new"));
    // Loading removes the leftover temporary file without taking anything from it.
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

TEST_F(SettingsTest, ATruncatedTemporaryFileIsIgnored) {
    store().setIntegerForKey("SpineIndex", 4);
    ASSERT_TRUE(store().flush());
    dir.write("settings.xml.tmp", "<?xml version=\"1.0\"?><settings><entry key=\"Spine");
    Settings& r = reload();
    EXPECT_EQ(r.getIntegerForKey("SpineIndex"), 4);
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
    // A half-written temporary file is a normal trace of an interrupted flush, so it is deleted
    // and not kept as a corrupt copy.
    EXPECT_FALSE(std::filesystem::exists(file() + ".corrupt-1"));
}

TEST_F(SettingsTest, AFailedFlushReportsFailureAndRetriesLater) {
    TempFolder parent;
    // A regular file stands where a parent folder is needed, so blocked/data cannot be created and
    // the flush has to fail.
    std::string blocked = parent / "blocked";
    parent.write("blocked", "a file where the folder should be");
    Settings::resetForTests(blocked + "/data");
    store().setIntegerForKey("k", 1);
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(logbook::contains("flush to"));

    std::filesystem::remove(blocked);
    // No setter is called in between: the failed flush must have left the change pending. This one
    // also creates both missing folders.
    EXPECT_TRUE(store().flush());  // still holds the change
    Settings::resetForTests(blocked + "/data");
    EXPECT_EQ(store().getIntegerForKey("k"), 1);
}

TEST_F(SettingsTest, TheStoreFollowsTheWritableFolder) {
    store().setIntegerForKey("here", 1);
    ASSERT_TRUE(store().flush());
    TempFolder other;
    // The store is not told of the move; the next getInstance() notices the new writable folder by
    // itself. Going back finds the flushed value again.
    FileUtils::getInstance()->setWritablePath(other.path());
    EXPECT_FALSE(Settings::getInstance()->hasKey("here"));
    EXPECT_EQ(Settings::getInstance()->filePath(), other / "settings.xml");
    FileUtils::getInstance()->setWritablePath(dir.path());
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("here"), 1);
}

}  // namespace
