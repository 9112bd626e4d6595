/*
 * Checks how the command line becomes RunOptions: the values read, the defaults left in place, and
 * the message for each line that is refused. Both tests go through one helper that supplies the
 * program name. Accepted and refused values sit on either side of the same limits, so a change to
 * a limit shows up in both tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "run_options.h"

namespace {

// Puts a program name in front, as argv[0] would be. The vector is taken by value, so the caller's
// list stays as it was. No null follows the last entry, so the parser has to go by the count.
bool parse(std::vector<const char*> args, desktop::RunOptions& out, std::string& error) {
    args.insert(args.begin(), "morrowvale");
    return desktop::parseArguments(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(RunOptions, ReadsEveryOption) {
    desktop::RunOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--assets", "art", "--writable", "/tmp/w", "--seed", "42", "--lang", "fr", "--script",
                       "play.txt", "--shots", "out", "--empty-scene"},
                      o, error))
        << error;
    EXPECT_EQ(o.assets, "art");
    EXPECT_EQ(o.writable, "/tmp/w");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.language, "fr");
    EXPECT_EQ(o.script, "play.txt");
    EXPECT_EQ(o.shots, "out");
    EXPECT_TRUE(o.emptyScene);
    EXPECT_TRUE(o.headless);  // a script runs headless

    // A monkey run also turns headless on without being asked.
    desktop::RunOptions m;
    ASSERT_TRUE(parse({"--monkey", "20000", "--seed", "7"}, m, error)) << error;
    EXPECT_EQ(m.monkey, 20000);
    EXPECT_TRUE(m.headless);

    desktop::RunOptions w;
    ASSERT_TRUE(parse({}, w, error));
    desktop::RunOptions longest;
    // The limits that still pass: 3600 seconds is the longest run, and a value may start with a
    // single dash, since only two dashes mark an option.
    ASSERT_TRUE(parse({"--seconds", "3600", "--lang", "-x-"}, longest, error)) << error;
    EXPECT_EQ(longest.seconds, 3600.0);
    EXPECT_EQ(longest.language, "-x-");
    EXPECT_FALSE(w.headless);
    EXPECT_EQ(w.assets, "assets");
    // The seed is optional, so not given can be told apart from a given 0.
    EXPECT_FALSE(w.seed.has_value());
}

// Each row is a command line and a piece of the error it must give. Some rows check only the start
// of a longer message. The last two rows join options that are fine alone but not together.
TEST(RunOptions, RefusesWhatItCannotRun) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed takes a whole number"},
        {{"--seed", "12abc"}, "--seed takes a whole number"},
        {{"--seconds", "nan"}, "--seconds takes a number"},
        {{"--seconds", "-1"}, "--seconds takes a number"},
        // Longer than any wait a script may ask for, or past a double.
        {{"--seconds", "1e15"}, "--seconds takes a number of seconds from 0 to 3600"},
        {{"--seconds", "1e308"}, "--seconds takes a number"},
        {{"--seconds", "1e309"}, "--seconds takes a number"},
        {{"--seconds", "3600.5"}, "--seconds takes a number"},
        // An option where a value should be is not taken as the value.
        {{"--lang", "--writable", "/tmp/w"}, "--lang needs a value"},
        {{"--assets", "--headless"}, "--assets needs a value"},
        {{"--seed", "--monkey", "5"}, "--seed needs a value"},
        {{"--script", "--seconds", "3"}, "--script needs a value"},
        {{"--monkey", "many"}, "--monkey takes a count"},
        {{"--assets", ""}, "--assets needs a value"},
        {{"--script", "a.txt", "--seconds", "3"}, "--seconds is for runs without a script"},
        {{"--monkey", "10", "--script", "a.txt"}, "--monkey runs on its own"},
    };
    for (const Case& c : cases) {
        desktop::RunOptions o;
        std::string error;
        // A nan or a number too big for a double must be refused like any other bad value: 1e308
        // still fits and fails on the 3600 limit, while 1e309 does not fit at all.
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << " -> " << error;
    }
}

}  // namespace
