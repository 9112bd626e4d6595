/*
 * Checks the reader of play scripts, which turns text into a list of commands and a list of
 * errors. Each line gives a command, an error or nothing, and a bad line does not stop the lines
 * after it from being read. Errors start with the line number, and scripts loaded from a file put
 * the path before it. The tests work on strings in memory except the last, which writes a file.
 */
#include "script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/engine/engine_fixture.h"

using desktop::parseScript;
using desktop::ScriptCommand;
using Kind = ScriptCommand::Kind;
using engine::host::CallbackKind;

namespace {

// Parses a line that must give exactly one command. The checks are EXPECT and not ASSERT because
// ASSERT needs a function that returns void; so the function goes on after a failure and must
// return an empty command instead of reading past the end of the list.
ScriptCommand only(const std::string& line) {
    desktop::Script s = parseScript(line);
    EXPECT_TRUE(s.ok()) << line << ": " << (s.errors.empty() ? "" : s.errors[0]);
    EXPECT_EQ(s.commands.size(), 1u) << line;
    return s.commands.empty() ? ScriptCommand{} : s.commands[0];
}

TEST(Script, EveryCommandReadsItsArguments) {
    ScriptCommand c = only("wait 1.5");
    EXPECT_EQ(c.kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c.seconds, 1.5);

    c = only("tap 384 512");
    EXPECT_EQ(c.kind, Kind::Tap);
    EXPECT_FLOAT_EQ(c.x, 384);
    EXPECT_FLOAT_EQ(c.y, 512);

    c = only("down 10.5 20 3");
    EXPECT_EQ(c.kind, Kind::Down);
    EXPECT_FLOAT_EQ(c.x, 10.5f);
    EXPECT_EQ(c.id, 3);
    // The finger id may be left out and is then 0.
    EXPECT_EQ(only("move 1 2").id, 0);
    EXPECT_EQ(only("move 1 2").kind, Kind::Move);
    // The far corner of the screen and the id 9 are the largest values allowed.
    EXPECT_EQ(only("up 768 1024 9").kind, Kind::Up);

    c = only("drag 0 0 768 1024 0.25");
    EXPECT_EQ(c.kind, Kind::Drag);
    EXPECT_FLOAT_EQ(c.x2, 768);
    EXPECT_FLOAT_EQ(c.y2, 1024);
    EXPECT_DOUBLE_EQ(c.seconds, 0.25);

    EXPECT_EQ(only("back").kind, Kind::Back);
    EXPECT_EQ(only("pause").kind, Kind::Pause);
    EXPECT_EQ(only("resume").kind, Kind::Resume);

    EXPECT_EQ(only("host ad-available").host, CallbackKind::AdAvailable);
    EXPECT_EQ(only("host video-shown").host, CallbackKind::VideoShown);
    EXPECT_EQ(only("host share-done").host, CallbackKind::ShareDone);
    // The banner's text is the rest of the line: spaces around it are cut, those between its words
    // stay.
    c = only("host banner  12.5 and more ");
    EXPECT_EQ(c.kind, Kind::Host);
    EXPECT_EQ(c.host, CallbackKind::BannerScale);
    EXPECT_EQ(c.text, "12.5 and more");

    // A file name also runs to the end of the line, so it may hold spaces.
    c = only("shot out/My Shot.png");
    EXPECT_EQ(c.kind, Kind::Shot);
    EXPECT_EQ(c.text, "out/My Shot.png");
    c = only("dump state.json");
    EXPECT_EQ(c.kind, Kind::Dump);
    EXPECT_EQ(c.text, "state.json");
}

TEST(Script, CommentsBlankLinesAndLineEndingsAreSkipped) {
    desktop::Script s = parseScript("# a play-through\n\n   \r\n  tap 1 2\r\n\t# indented comment\nwait 0\n");
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].kind, Kind::Tap);
    EXPECT_EQ(s.commands[0].line, 4);
    EXPECT_EQ(s.commands[1].kind, Kind::Wait);
    EXPECT_EQ(s.commands[1].line, 6);
    EXPECT_TRUE(parseScript("").ok());
    EXPECT_EQ(parseScript("back").commands.size(), 1u);  // no final newline
}

// The rows cover a wrong word, a wrong count of arguments, values that are no usable number, and
// values just outside a limit, such as x 769 on a screen 768 wide or finger 10 when 9 is the last.
// In "host share-done 1" the name of the call is itself an argument, hence "not 2".
TEST(Script, BadLinesAreReportedWithTheirNumbers) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"tapp 1 2", "unknown command 'tapp'"},
        {"tap 1", "takes 2 arguments, not 1"},
        {"tap 1 2 3", "takes 2 arguments, not 3"},
        {"tap x 2", "bad coordinates"},
        {"tap 1e999 2", "bad coordinates"},
        {"tap nan 2", "bad coordinates"},
        {"tap 769 2", "off the screen"},
        {"tap 10 -1", "off the screen"},
        {"down 1 2 -1", "bad finger id"},
        {"down 1 2 10", "bad finger id"},
        {"up 1 2 one", "bad finger id"},
        {"move 1 2 3 4", "takes 2 or 3 arguments"},
        {"wait", "takes 1 argument, not 0"},
        {"wait -1", "bad seconds"},
        {"wait 2s", "bad seconds"},
        {"wait 100000", "more than 3600"},
        {"drag 0 0 10 10", "takes 5 arguments"},
        {"drag 0 0 10 10 -0.5", "bad seconds"},
        {"back now", "takes 0 arguments"},
        {"host", "needs ad-available"},
        {"host banner", "needs the banner's text"},
        {"host fireworks", "unknown host call 'fireworks'"},
        {"host share-done 1", "takes 1 argument, not 2"},
        {"shot", "needs a file name"},
        {"shot picture.jpg", "writes a .png file"},
        {"dump state.png", "writes a .json file"},
        {"dump .json", "writes a .json file"},
    };
    for (const Case& c : cases) {
        // The bad line is always the third, after a command and a comment and before another
        // command. Exactly one error shows that its neighbours were read without complaint.
        desktop::Script s = parseScript(std::string("tap 1 1\n# fine\n") + c.line + "\nback\n");
        ASSERT_EQ(s.errors.size(), 1u) << c.line;
        // rfind with position 0 tests for a prefix: it gives 0 only if the text starts with "3: ".
        EXPECT_EQ(s.errors[0].rfind("3: ", 0), 0u) << c.line << " -> " << s.errors[0];
        EXPECT_NE(s.errors[0].find(c.says), std::string::npos) << c.line << " -> " << s.errors[0];
    }
}

// The good line between the two bad ones must not end the search or shift the numbers.
TEST(Script, EveryBadLineIsReportedNotOnlyTheFirst) {
    desktop::Script s = parseScript("tap 1\nback\njump\n");
    ASSERT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(s.errors[0].rfind("1: ", 0), 0u);
    EXPECT_EQ(s.errors[1].rfind("3: ", 0), 0u);
}

TEST(Script, LoadNamesTheFileInEachError) {
    const std::string dir = mvtest::makeTempDir();
    const std::string path = dir + "play.txt";
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before loadScript opens the file.
    std::ofstream(path) << "wait 1\nwait soon\n";
    desktop::Script s = desktop::loadScript(path);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].rfind(path + ":2: bad seconds", 0), 0u) << s.errors[0];
    // The good first line is kept even though the script has an error, so a caller has to look at
    // the errors and not at the number of commands.
    EXPECT_EQ(s.commands.size(), 1u);

    desktop::Script missing = desktop::loadScript(dir + "nothing.txt");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("cannot read"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
