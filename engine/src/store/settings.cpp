/*
 * Keeps settings as key and text pairs in memory and stores them as an XML file in the writable
 * folder. getInstance() loads the store on first use and replaces it when that folder changes.
 * Typed setters format to text and go through setText(), which marks the store dirty; typed
 * getters parse the text again. flush() writes at once outside a frame, while inside one it leaves
 * a request that the outermost endFrame() carries out. A failed write keeps the store dirty for a
 * later flush.
 */
#include "engine/store/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"
#include "engine/store/regular_file.h"

namespace engine {
namespace {

constexpr const char* kFileName = "settings.xml";

// Holds the one store. getInstance() may replace it, so a Settings pointer must not be kept across
// a change of writable folder.
std::unique_ptr<Settings>& slot() {
    static std::unique_ptr<Settings> s;
    return s;
}

// Frames being stepped (a frame inside a frame counts once).
int g_frameDepth = 0;

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    std::size_t n;
    uint32_t cp;
    // 0x80 to 0xBF cannot start a sequence, and 0xC0 and 0xC1 could only start overlong ones. For
    // the bytes C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms and values past the Unicode range: E0 80 80 decodes to 0, which is
    // below 0x800, so it is no valid three-byte sequence.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    if (cp == 0xFFFE || cp == 0xFFFF) return 0;  // not allowed in XML
    return n;
}

// XML escapes markup characters itself but cannot hold control characters
// or broken UTF-8: those bytes (and '%') are written as %XX.
std::string escape(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // On 0 the code drops to the escape below and moves on by one byte, so a valid
            // sequence after a broken byte is still found.
            if (std::size_t n = utf8Length(s, i)) {
                out.append(s, i, n);
                i += n;
                continue;
            }
        } else if (c >= 0x20 && c != 0x7F && c != '%') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // '%' has to be escaped too, or unescape() could not tell it from an escape: "50%"
        // followed by a newline becomes "50%25%0A".
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0xF];
        ++i;
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reverses escape(). A '%' without two hex digits after it stays as it is, so "5%" is kept, while
// "%41" gives 4 * 16 + 1 = 65, 'A'. Decoded text is not scanned again: "%2541" gives "%41".
std::string unescape(const char* s) {
    std::string out;
    for (std::size_t i = 0; s[i]; ++i) {
        if (s[i] == '%' && s[i + 1] && s[i + 2]) {
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The whole text must be one number that fits T: "12px" fails because ptr stops before the end,
// and an out-of-range value fails through ec. Callers read `out` only on success.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// to_chars() ignores the locale and gives floating-point text that parses back to the same value,
// so a set and get pair loses nothing.
template <class T>
std::string formatNumber(T value) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

// lstat() looks at the name itself, so a link with a missing target still counts and setAside()
// will not rename over it.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves the bad file away so that the next write() does not replace it and its content can still
// be looked at. The first free number is used: with ".corrupt-1" taken, the file becomes
// ".corrupt-2".
void setAside(const std::string& path, const std::string& reason) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (!exists(aside)) break;
    }
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        log("settings: '%s' is unreadable (%s); set aside as '%s', starting empty", path.c_str(),
            reason.c_str(), aside.c_str());
    } else {
        log("settings: '%s' is unreadable (%s) and could not be set aside (%s); starting empty", path.c_str(),
            reason.c_str(), std::strerror(errno));
    }
}

}  // namespace

Settings* Settings::getInstance() {
    auto& s = slot();
    // The store lives in the writable folder: when that folder is changed,
    // the store is the one found there.
    std::string path = FileUtils::getInstance()->getWritablePath() + kFileName;
    if (s && s->path_ != path) {
        // A flush already asked for is honoured before the switch. Changes never flushed, or whose
        // write failed, leave dirty_ set and are lost with the old store.
        if (s->flushPending_) s->write();
        if (s->dirty_)
            log("settings: writable folder changed; unflushed changes to '%s' dropped", s->path_.c_str());
        s.reset();
    }
    if (!s) s.reset(new Settings(std::move(path)));
    return s.get();
}

// The folder is set first so that getInstance() loads from it. Emptying the slot directly skips
// the pending write that getInstance() would do for the old store.
void Settings::resetForTests(const std::string& writablePath) {
    FileUtils::getInstance()->setWritablePath(writablePath);
    slot().reset();
    getInstance();
}

Settings::Settings(std::string path) : path_(std::move(path)) { load(); }

void Settings::load() {
    // A temporary file left by a write that never finished is not the store.
    ::unlink((path_ + ".tmp").c_str());
    // No file is the normal first start, not an error.
    if (!exists(path_)) return;

    std::string text, reason;
    if (!RegularFile::readAll(path_, kMaxFileBytes, text, reason)) {
        setAside(path_, reason);
        return;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    pugi::xml_node root = doc.document_element();
    if (!parsed) {
        setAside(path_, std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset));
        return;
    }
    if (std::strcmp(root.name(), "settings") != 0) {
        setAside(path_, "not a settings file");
        return;
    }
    int skipped = 0;
    // Filled separately so that giving up halfway leaves values_ empty rather than partly loaded.
    std::map<std::string, std::string> values;
    for (pugi::xml_node entry : root.children()) {
        pugi::xml_attribute key = entry.attribute("key");
        pugi::xml_attribute value = entry.attribute("value");
        if (std::strcmp(entry.name(), "entry") != 0 || !key || !value) {
            ++skipped;
            continue;
        }
        // When a key appears twice, the later entry wins.
        values[unescape(key.value())] = unescape(value.value());
        // The store never writes this many, so the file is not one of ours.
        if (values.size() > kMaxEntries) {
            setAside(path_, "more than " + std::to_string(kMaxEntries) + " entries");
            return;
        }
    }
    values_ = std::move(values);
    // Counts unescaped sizes, the same measure that setText() keeps up to date.
    textBytes_ = 0;
    for (const auto& [k, v] : values_) textBytes_ += k.size() + v.size();
    // Skipped entries are not in values_, so the next write() drops them from the file.
    if (skipped > 0) log("settings: '%s': skipped %d malformed entries", path_.c_str(), skipped);
}

// A null pointer marks a missing key, which keeps it apart from a key stored with empty text.
const std::string* Settings::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool Settings::hasKey(const std::string& key) const { return find(key) != nullptr; }

// Other text, such as "1", gives the default rather than being converted.
bool Settings::getBoolForKey(const std::string& key, bool defaultValue) const {
    const std::string* t = find(key);
    if (!t) return defaultValue;
    if (*t == "true") return true;
    if (*t == "false") return false;
    return defaultValue;
}

// Text that is not wholly an integer gives the default: "3.5" stops at the '.' and is not cut to
// 3.
int Settings::getIntegerForKey(const std::string& key, int defaultValue) const {
    const std::string* t = find(key);
    int v;
    return t && parseNumber(*t, v) ? v : defaultValue;
}

float Settings::getFloatForKey(const std::string& key, float defaultValue) const {
    const std::string* t = find(key);
    float v;
    return t && parseNumber(*t, v) ? v : defaultValue;
}

double Settings::getDoubleForKey(const std::string& key, double defaultValue) const {
    const std::string* t = find(key);
    double v;
    return t && parseNumber(*t, v) ? v : defaultValue;
}

std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const std::string* t = find(key);
    return t ? *t : defaultValue;
}

void Settings::setText(const std::string& key, std::string text) {
    auto it = values_.find(key);
    // An unchanged value does not set dirty_, so the next flush() has nothing to write on its
    // account.
    if (it != values_.end() && it->second == text) return;
    // Bounded so that the file written always loads again within its caps.
    const std::size_t before = it == values_.end() ? 0 : key.size() + it->second.size();
    // The old pair is taken out before the new one is added: changing "vol" from "10" to "7" gives
    // before = 5 and after = textBytes_ - 5 + 4, one byte less.
    const std::size_t after = textBytes_ - before + key.size() + text.size();
    // A full store still accepts new values for keys it has, within the byte limit. A refused
    // change leaves the old value in place.
    if ((it == values_.end() && values_.size() >= kMaxEntries) || after > kMaxTextBytes) {
        std::string shown = key.substr(0, 64);
        log("settings: '%s' not stored: the store is full (%zu entries, %zu bytes)", shown.c_str(), values_.size(),
            textBytes_);
        return;
    }
    textBytes_ = after;
    if (it == values_.end())
        values_.emplace(key, std::move(text));
    else
        it->second = std::move(text);
    dirty_ = true;
}

// A key holds one text whatever its type, so setting it with another type replaces the earlier
// value.
void Settings::setBoolForKey(const std::string& key, bool value) { setText(key, value ? "true" : "false"); }
void Settings::setIntegerForKey(const std::string& key, int value) { setText(key, formatNumber(value)); }
void Settings::setFloatForKey(const std::string& key, float value) { setText(key, formatNumber(value)); }
void Settings::setDoubleForKey(const std::string& key, double value) { setText(key, formatNumber(value)); }
void Settings::setStringForKey(const std::string& key, const std::string& value) { setText(key, value); }

// Inside a frame, true means only that the write has been asked for; its outcome is not reported
// to this caller.
bool Settings::flush() {
    if (!dirty_) return true;
    if (g_frameDepth > 0) {
        flushPending_ = true;
        return true;
    }
    return write();
}

void Settings::beginFrame() { ++g_frameDepth; }

// Only the outermost frame writes: after two beginFrame() calls and a flush(), the first
// endFrame() leaves depth 1 and the second reaches 0 and writes. An extra call leaves the depth at
// 0.
void Settings::endFrame() {
    if (g_frameDepth > 0) --g_frameDepth;
    if (g_frameDepth == 0) writePending();
}

void Settings::writePending() {
    // Reads the slot directly, so ending a frame does not load a store that nobody has used.
    Settings* s = slot().get();
    if (s && s->flushPending_) s->write();
}

bool Settings::write() {
    // Cleared before the attempt, so a failed write is not repeated at the end of each frame;
    // dirty_ stays set and the next flush() tries again.
    flushPending_ = false;
    if (!dirty_) return true;
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("settings");
    for (const auto& [key, value] : values_) {
        pugi::xml_node e = root.append_child("entry");
        // The escaped string is a temporary, which is enough because pugixml copies the attribute
        // value.
        e.append_attribute("key") = escape(key).c_str();
        e.append_attribute("value") = escape(value).c_str();
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    if (!FileUtils::getInstance()->writeFileAtomically(path_, out.str())) {
        log("settings: flush to '%s' failed; keeping changes for the next flush", path_.c_str());
        return false;
    }
    // Cleared only once the file is in place, since a clean store makes flush() return without
    // writing.
    dirty_ = false;
    return true;
}

// Returns a copy, so later changes to the store do not show in it.
std::vector<std::pair<std::string, std::string>> Settings::entries() const {
    return {values_.begin(), values_.end()};
}

}  // namespace engine
