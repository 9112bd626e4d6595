/*
 * Turns script text into a list of commands and a list of errors, without running anything. The
 * text is cut into trimmed lines; blank lines and comments are dropped, and each remaining line
 * gets its own LineParser, which picks the command by the first word and then checks and converts
 * the arguments. Such a line yields either one command or one error, and a bad line does not stop
 * the rest, so one pass reports every bad line. Check ok() before using the commands, since the
 * good lines of a faulty script are in the list too.
 */
#include "script.h"

#include <charconv>
#include <cmath>

#include "engine/store/regular_file.h"

namespace desktop {
namespace {

using Kind = ScriptCommand::Kind;

constexpr double kMaxWait = kMaxScriptWait;
// In seconds, for drag and pinch. At a move a frame of 1/60 s, the longest drag is 3600 moves.
constexpr double kMaxDrag = 60;

// The carriage return counts as blank so that files with CRLF line ends parse the same. The result
// is a view into s, not a copy.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The words are views into s, so its characters must outlive them. A run of blanks is one gap:
// "tap  10 20" gives three words, none of them empty.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The line after its first `n` words.
std::string_view restAfter(std::string_view line, int n) {
    // Walks the original text instead of joining words, which keeps the spacing inside the rest:
    // with n = 2, "host banner 5  coins" gives "5  coins". With fewer than n words, i stops at the
    // end and the result is empty.
    std::size_t i = 0;
    for (int w = 0; w < n; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    return trim(line.substr(i));
}

// The whole word must be a finite number: "10px" fails the end test and "inf" fails isfinite,
// while "1e2" passes as 100.
bool number(std::string_view w, double& out) {
    const char* end = w.data() + w.size();
    auto [ptr, ec] = std::from_chars(w.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Parses a single line and adds the outcome to the shared Script. It holds views into the line and
// a reference to the script, so both must outlive it.
class LineParser {
public:
    LineParser(std::string_view line, int lineNo, Script& script)
        : line_(line), words_(words(line)), lineNo_(lineNo), script_(script) {}

    void parse() {
        // There is a first word because parseScript hands over only trimmed lines that are not
        // empty.
        const std::string_view verb = words_[0];
        ScriptCommand c;
        c.line = lineNo_;
        if (verb == "wait") {
            c.kind = Kind::Wait;
            // count() has to run before the checks that index words_, as they do no bounds test of
            // their own. The chain stops at the first failure, so a line reports one error, not
            // several.
            if (!count(1) || !seconds(1, kMaxWait, c.seconds)) return;
        } else if (verb == "tap") {
            c.kind = Kind::Tap;
            if (!count(2) || !point(1, c.x, c.y)) return;
        } else if (verb == "down" || verb == "move" || verb == "up") {
            c.kind = verb == "down" ? Kind::Down : verb == "move" ? Kind::Move : Kind::Up;
            if (!count(2, 3) || !point(1, c.x, c.y)) return;
            // Four words are the verb, X, Y and ID; with three, id keeps its default of 0.
            if (words_.size() == 4 && !finger(3, c.id)) return;
        } else if (verb == "drag") {
            c.kind = Kind::Drag;
            if (!count(5) || !point(1, c.x, c.y) || !point(3, c.x2, c.y2) || !seconds(5, kMaxDrag, c.seconds))
                return;
        } else if (verb == "pinch") {
            c.kind = Kind::Pinch;
            // Words 1 to 8 are four points: the starts of fingers 0 and 1 in x, y and x2, y2, then
            // their ends in x3, y3 and x4, y4. Word 9 is the time.
            if (!count(9) || !point(1, c.x, c.y) || !point(3, c.x2, c.y2) || !point(5, c.x3, c.y3) ||
                !point(7, c.x4, c.y4) || !seconds(9, kMaxDrag, c.seconds))
                return;
        } else if (verb == "back" || verb == "pause" || verb == "resume") {
            c.kind = verb == "back" ? Kind::Back : verb == "pause" ? Kind::Pause : Kind::Resume;
            if (!count(0)) return;
        } else if (verb == "host") {
            c.kind = Kind::Host;
            if (!hostCall(c)) return;
        } else if (verb == "shot" || verb == "dump") {
            c.kind = verb == "shot" ? Kind::Shot : Kind::Dump;
            if (!fileName(c, verb == "shot" ? ".png" : ".json")) return;
        } else {
            fail("unknown command '" + std::string(verb) + "'");
            return;
        }
        // Reached only when the checks have passed, so a half-filled command is not stored.
        script_.commands.push_back(std::move(c));
    }

private:
    void fail(const std::string& what) { script_.errors.push_back(std::to_string(lineNo_) + ": " + what); }

    // A hi of 0 means "same as lo", so count(0) asks for no arguments at all. The verb is not
    // counted: "tap 10" has one argument and fails count(2).
    bool count(std::size_t lo, std::size_t hi = 0) {
        if (hi == 0) hi = lo;
        const std::size_t args = words_.size() - 1;
        if (args >= lo && args <= hi) return true;
        std::string want = lo == hi ? std::to_string(lo) : std::to_string(lo) + " or " + std::to_string(hi);
        fail("'" + std::string(words_[0]) + "' takes " + want + " argument" + (hi == 1 ? "" : "s") +
             ", not " + std::to_string(args));
        return false;
    }

    bool point(std::size_t at, float& x, float& y) {
        double dx = 0, dy = 0;
        if (!number(words_[at], dx) || !number(words_[at + 1], dy)) {
            fail("bad coordinates '" + std::string(words_[at]) + " " + std::string(words_[at + 1]) + "'");
            return false;
        }
        // Both edges are on the screen, so "768 1024" is valid. The test is made on the doubles,
        // before they are narrowed to float.
        if (dx < 0 || dx > 768 || dy < 0 || dy > 1024) {
            fail("point " + std::string(words_[at]) + " " + std::string(words_[at + 1]) +
                 " is off the screen (0..768, 0..1024)");
            return false;
        }
        x = static_cast<float>(dx);
        y = static_cast<float>(dy);
        return true;
    }

    // Writes straight into out, which may hold a refused value after a failure; parse() then drops
    // the whole command.
    bool seconds(std::size_t at, double most, double& out) {
        if (!number(words_[at], out) || out < 0) {
            fail("bad seconds '" + std::string(words_[at]) + "'");
            return false;
        }
        if (out > most) {
            fail("seconds " + std::string(words_[at]) + " is more than " + std::to_string(int(most)));
            return false;
        }
        return true;
    }

    bool finger(std::size_t at, int& id) {
        const std::string_view w = words_[at];
        auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), id);
        if (ec != std::errc() || ptr != w.data() + w.size() || id < 0 || id > kMaxScriptFinger) {
            fail("bad finger id '" + std::string(w) + "' (0.." + std::to_string(kMaxScriptFinger) + ")");
            return false;
        }
        return true;
    }

    bool hostCall(ScriptCommand& c) {
        using engine::host::CallbackKind;
        // Tested here instead of with count(), because a banner's text may run to several words.
        if (words_.size() < 2) {
            fail("'host' needs ad-available, video-shown, share-done or banner N");
            return false;
        }
        const std::string_view what = words_[1];
        if (what == "banner") {
            c.host = CallbackKind::BannerScale;
            c.text = std::string(restAfter(line_, 2));
            if (c.text.empty()) {
                fail("'host banner' needs the banner's text");
                return false;
            }
            return true;
        }
        if (what == "ad-available")
            c.host = CallbackKind::AdAvailable;
        else if (what == "video-shown")
            c.host = CallbackKind::VideoShown;
        else if (what == "share-done")
            c.host = CallbackKind::ShareDone;
        else {
            fail("unknown host call '" + std::string(what) + "'");
            return false;
        }
        // These calls take nothing after their name: "host share-done now" has two arguments and
        // is refused.
        return count(1);
    }

    bool fileName(ScriptCommand& c, const std::string& extension) {
        c.text = std::string(restAfter(line_, 1));
        if (c.text.empty()) {
            fail("'" + std::string(words_[0]) + "' needs a file name");
            return false;
        }
        // The size test comes first because the subtraction below would wrap on a shorter name; it
        // also refuses a bare ".png". The match is case-sensitive, so "a.PNG" fails.
        if (c.text.size() <= extension.size() ||
            c.text.compare(c.text.size() - extension.size(), extension.size(), extension) != 0) {
            fail("'" + std::string(words_[0]) + "' writes a " + extension + " file, not '" + c.text + "'");
            return false;
        }
        return true;
    }

    std::string_view line_;
    std::vector<std::string_view> words_;
    int lineNo_;
    Script& script_;
};

}  // namespace

Script parseScript(std::string_view text) {
    Script script;
    int lineNo = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        // Counted before blank and comment lines are skipped, so that errors carry the line's
        // number in the file.
        ++lineNo;
        std::string_view line = trim(text.substr(start, end - start));
        // Steps over the newline. On a last line without one, start ends up one past the text's
        // size, which ends the loop.
        start = end + 1;
        // Only a whole line can be a comment: in "back # now" the last two words count as
        // arguments and the line is an error.
        if (line.empty() || line.front() == '#') continue;
        LineParser(line, lineNo, script).parse();
    }
    return script;
}

Script loadScript(const std::string& path) {
    std::string text, reason;
    if (!engine::RegularFile::readAll(path, engine::kMaxTextFileBytes, text, reason)) {
        Script s;
        s.errors.push_back(path + ": cannot read the script: " + reason);
        return s;
    }
    Script s = parseScript(text);
    // The entries already begin with the line number, so for "a.txt" one becomes "a.txt:3: ...".
    for (auto& e : s.errors) e = path + ":" + e;
    return s;
}

}  // namespace desktop
