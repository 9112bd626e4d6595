/*
 * Checks the reader for XML property lists: parseString on text, parseFile on names looked up
 * through FileUtils, and decodeBase64 alone. Parsing gives a PlistValue tree, or a null value that
 * carries an error. Looking up something absent gives null, and reading a value as an unsuitable
 * type gives the caller's default, so lookups can be chained without checks. Failures also go to
 * the shared log, which is cleared before each test so that lines can be counted. The file tests
 * point the shared search paths at a temporary folder and put them back afterwards.
 */
#include "engine/plist/plist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"

using namespace engine;

namespace {

// Adds the usual declaration, DOCTYPE and root element, so the parser has to get past them in most
// tests. The body goes in unescaped, which lets a test pass broken markup.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// Copies byte by byte, so zero bytes are kept and \xff becomes 255.
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

class PlistTest : public ::testing::Test {
protected:
    void SetUp() override {
        logbook::setEcho(false);
        logbook::clear();
    }
};

TEST_F(PlistTest, EveryValueTypeIsRead) {
    // The blanks around 12.5 and the line break inside the data are part of the test: numbers are
    // trimmed, and the two pieces of base64 are joined before decoding.
    PlistValue v = plist::parseString(wrap(R"(
      <dict>
        <key>name</key><string>Tool &amp; entry</string>
        <key>empty</key><string/>
        <key>count</key><integer>-42</integer>
        <key>big</key><integer>9000000000</integer>
        <key>angle</key><real>  12.5 </real>
        <key>exp</key><real>1e-3</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>blob</key><data>
          SGVs
          bG8=
        </data>
        <key>when</key><date>2024-05-01T10:00:00Z</date>
        <key>list</key><array><integer>1</integer><string>two</string><array/></array>
        <key>inner</key><dict><key>k</key><string>v</string></dict>
      </dict>)"));
    ASSERT_TRUE(v.ok()) << v.error();
    ASSERT_TRUE(v.isDict());
    // Counts top-level keys only; the array items and the key k inside inner do not add to the 12.
    EXPECT_EQ(v.size(), 12u);
    EXPECT_EQ(v["name"].asString(), "Tool & entry");
    EXPECT_TRUE(v["empty"].isString());
    // The key is present as <string/>, so the default x must not be used.
    EXPECT_EQ(v["empty"].asString("x"), "");
    EXPECT_EQ(v["count"].asInt(), -42);
    // Above 4294967296, the range of 32 bits, so a narrower integer anywhere on the way would
    // change the value.
    EXPECT_EQ(v["big"].asInt(), 9000000000LL);
    EXPECT_TRUE(v["angle"].isReal());
    EXPECT_DOUBLE_EQ(v["angle"].asReal(), 12.5);
    EXPECT_DOUBLE_EQ(v["exp"].asReal(), 0.001);
    EXPECT_TRUE(v["on"].asBool());
    EXPECT_TRUE(v["off"].isBool());
    // The default is true on purpose: a result of false can only have come from the file.
    EXPECT_FALSE(v["off"].asBool(true));
    EXPECT_EQ(v["blob"].data(), bytes("Hello"));
    EXPECT_TRUE(v["when"].isDate());
    EXPECT_EQ(v["when"].asString(), "2024-05-01T10:00:00Z");
    const PlistValue& list = v["list"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_TRUE(list[2].isArray());
    EXPECT_EQ(v["inner"]["k"].asString(), "v");
}

TEST_F(PlistTest, DictKeepsFileOrder) {
    // The keys are out of alphabetical order, so a sorted container would give alpha, mid, zeta
    // and fail.
    PlistValue v = plist::parseString(
        wrap("<dict><key>zeta</key><true/><key>alpha</key><true/><key>mid</key><true/></dict>"));
    std::vector<std::string> keys;
    for (const auto& [k, value] : v.dict()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

TEST_F(PlistTest, LookupsOfWhatIsNotThereReadAsNull) {
    PlistValue v = plist::parseString(wrap("<dict><key>a</key><array><integer>3</integer></array></dict>"));
    EXPECT_TRUE(v["missing"].isNull());
    // A null value can itself be indexed by key or position, so a chain that breaks at its first
    // step still ends in null.
    EXPECT_TRUE(v["missing"]["deeper"][5].isNull());
    EXPECT_TRUE(v["a"][1].isNull());
    EXPECT_TRUE(v[0].isNull());           // a dict has no index
    EXPECT_TRUE(v["a"]["key"].isNull());  // an array has no keys
    EXPECT_EQ(v["missing"].asInt(7), 7);
    EXPECT_EQ(v["missing"].asString("d"), "d");
    EXPECT_EQ(v["a"].size(), 1u);
    EXPECT_EQ(v["a"][0].size(), 0u);
}

// Particle files write numbers as <real>, <integer> or <string> at random.
TEST_F(PlistTest, NumbersReadAcrossTheirWrittenForms) {
    PlistValue v = plist::parseString(wrap(R"(<dict>
        <key>r</key><real>3.75</real>
        <key>i</key><integer>8</integer>
        <key>s</key><string> 2.5 </string>
        <key>si</key><string>+17</string>
        <key>word</key><string>many</string>
        <key>huge</key><real>1e300</real>
      </dict>)"));
    // Both reads pass -1 as the default, so -1 in the table means that no conversion was possible.
    // Fractions are cut off, 3.75 to 3 and the string 2.5 to 2. The value 1e300 is far beyond
    // int64_t, whose limit is about 9.2e18, so asInt gives the default while asReal still reads
    // it.
    struct Case {
        const char* key;
        int64_t asInt;
        double asReal;
    } cases[] = {
        {"r", 3, 3.75},   {"i", 8, 8.0},      {"s", 2, 2.5},
        {"si", 17, 17.0}, {"word", -1, -1.0}, {"huge", -1, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(v[c.key].asInt(-1), c.asInt);
        EXPECT_DOUBLE_EQ(v[c.key].asReal(-1.0), c.asReal);
    }
    EXPECT_FLOAT_EQ(v["r"].asFloat(), 3.75f);
}

TEST_F(PlistTest, ABareValueWithoutThePlistElementIsAccepted) {
    // With no <plist> around it, the root element itself is taken as the value.
    PlistValue v = plist::parseString("<array><string>a</string></array>");
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v[0].asString(), "a");
}

TEST_F(PlistTest, MalformedTextGivesAnErrorAndOneLogLine) {
    std::string deep;
    // Every array is closed again, so the nesting alone is at fault. The depth limit has to lie
    // below 300 for this row to fail as expected.
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;
    } cases[] = {
        {"not xml", "this is not a plist", ""},
        {"unclosed", wrap("<dict><key>a</key><string>b</string>"), ""},
        {"key without value", wrap("<dict><key>a</key></dict>"), "has no value"},
        {"two keys", wrap("<dict><key>a</key><key>b</key><true/></dict>"), "has no value"},
        {"value without key", wrap("<dict><string>b</string></dict>"), "without a <key>"},
        {"unknown element", wrap("<dict><key>a</key><float>1</float></dict>"), "unknown element <float>"},
        {"bad integer", wrap("<integer>12abc</integer>"), "bad <integer>"},
        {"empty integer", wrap("<integer></integer>"), "bad <integer>"},
        {"bad real", wrap("<real>one</real>"), "bad <real>"},
        {"bad base64", wrap("<data>SGV*bG8=</data>"), "bad base64"},
        {"empty plist", wrap(""), "empty <plist>"},
        {"two values", wrap("<true/><false/>"), "more than one value"},
        {"too deep", wrap(deep), "nested too deeply"},
        {"error deep inside", wrap("<array><dict><key>x</key><integer>z</integer></dict></array>"),
         "bad <integer>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture clears the log once per test, but this loop needs exactly one line for each
        // row.
        logbook::clear();
        PlistValue v = plist::parseString(c.xml, "Broken.plist");
        EXPECT_FALSE(v.ok());
        // No partial tree is handed out: even an error deep inside an array and a dict makes the
        // whole result null.
        EXPECT_TRUE(v.isNull());
        EXPECT_FALSE(v.error().empty());
        EXPECT_NE(v.error().find(c.reason), std::string::npos) << v.error();
        ASSERT_EQ(logbook::lines().size(), 1u);
        // The second argument of parseString serves only to name the source, and it must appear in
        // the log line so that a bad file can be found.
        EXPECT_NE(logbook::lines()[0].find("'Broken.plist'"), std::string::npos) << logbook::lines()[0];
    }
}

TEST_F(PlistTest, Base64Decoding) {
    // Blanks between characters are skipped and padding may be left out, but a single character
    // holds just 6 bits, too few for a byte, and fails. The expected text with a zero byte is
    // built with an explicit length of 2, since a plain C string would end at that byte.
    struct Case {
        std::string text;
        bool ok;
        std::string decoded;
    } cases[] = {
        {"", true, ""},
        {"QQ==", true, "A"},
        {"QUI=", true, "AB"},
        {"QUJD", true, "ABC"},
        {"QQ", true, "A"},  // padding left out
        {" QU\nJD\tRA== ", true, "ABCD"},
        {"AP8=", true, std::string("\x00\xff", 2)},
        {"Q", false, ""},
        {"Q===", false, ""},
        {"QQ=A", false, ""},
        {"QQ-_", false, ""},  // the URL alphabet is not plist base64
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> out;
        EXPECT_EQ(plist::decodeBase64(c.text, out), c.ok);
        // The output is compared only after a successful decode; nothing is promised here about
        // its contents after a failure.
        if (c.ok) {
            EXPECT_EQ(out, bytes(c.decoded));
        }
    }
}

// The search paths belong to the one shared FileUtils, so they are saved here and restored for
// later tests.
class PlistFileTest : public PlistTest {
protected:
    void SetUp() override {
        PlistTest::SetUp();
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/mv-plist-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        saved_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir_});
    }
    void TearDown() override {
        // Restored before the folder is deleted, so the shared lookup is not left pointing at a
        // folder that is gone.
        FileUtils::getInstance()->setSearchPaths(saved_);
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    std::string dir_;
    std::vector<std::string> saved_;
};

TEST_F(PlistFileTest, TheLanguageTableReadsFromTheAssetFolders) {
    // Each key maps to an array with one translation per language, and the language is chosen by
    // index: Play at 1 is Jouer.
    write("MultiLanguage.plist", wrap(R"(<dict>
        <key>Play</key><array><string>Play</string><string>Jouer</string><string>Spielen</string></array>
        <key>Back</key><array><string>Back</string><string>Retour</string><string>Zurück</string></array>
      </dict>)"));
    PlistValue table = plist::parseFile("MultiLanguage.plist");
    ASSERT_TRUE(table.ok()) << table.error();
    EXPECT_EQ(table["Play"][1].asString(), "Jouer");
    EXPECT_EQ(table["Back"][2].asString(), "Zurück");
    // The row has three entries, so a language index past its end reads as null and does not fail.
    EXPECT_TRUE(table["Back"][11].isNull());
    // A good file leaves the log empty.
    EXPECT_TRUE(logbook::lines().empty());
}

TEST_F(PlistFileTest, AMissingOrBrokenFileIsNamedInTheLog) {
    PlistValue missing = plist::parseFile("Sparkle.plist");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(logbook::count("'Sparkle.plist': file not found"), 1u);

    // The dict is still open when wrap() closes the <plist>, so the file is found and read but
    // does not parse. It is logged once under its name, like the missing one.
    write("Broken.plist", wrap("<dict><key>a</key>"));
    PlistValue broken = plist::parseFile("Broken.plist");
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(logbook::count("'Broken.plist'"), 1u);
}

}  // namespace
