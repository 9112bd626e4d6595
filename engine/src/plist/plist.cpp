/*
 * Reads XML property lists into a tree of PlistValue and converts the values on request. parseFile
 * finds and loads the text, parseString lets pugixml parse it and unwraps the plist element, and
 * Parser builds the tree recursively. The first failure stops the parse, is logged with the
 * source's name and comes back as a value that carries the error text, so no partial tree gets
 * out. Accessors tolerate a wrong type or a missing key: they give a default, a null pointer or a
 * shared empty value. Values own copies of their data and do not depend on the XML document.
 */
#include "engine/plist/plist.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <system_error>
#include <utility>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"

namespace engine {

// ---- PlistValue ------------------------------------------------------------

namespace {
// This and the shared empties below let accessors return a reference even when there is nothing to
// refer to; a temporary would dangle.
const PlistValue& nullValue() {
    static const PlistValue v;
    return v;
}
const PlistValue::Dict& emptyDict() {
    static const PlistValue::Dict d;
    return d;
}
const PlistValue::Array& emptyArray() {
    static const PlistValue::Array a;
    return a;
}
const PlistValue::Bytes& emptyBytes() {
    static const PlistValue::Bytes b;
    return b;
}

std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// The whole trimmed text must be one number: 12abc and an empty string fail, and so does a value
// beyond 64 bits. from_chars takes no leading plus, hence the skip. After a failure out may still
// have been written: 12.7 leaves 12 in it.
bool parseInteger(const std::string& raw, int64_t& out) {
    std::string t = trim(raw);
    const char* b = t.data();
    const char* e = b + t.size();
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && b != e;
}

// Same rules as parseInteger. from_chars ignores the locale, so the point stays the decimal sign
// wherever the program runs.
bool parseReal(const std::string& raw, double& out) {
    std::string t = trim(raw);
    const char* b = t.data();
    const char* e = b + t.size();
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && b != e;
}
}  // namespace

// The factories pair the type with the matching alternative; the accessors check type_ before
// std::get and rely on that pair, as a mismatch would throw.
PlistValue PlistValue::make(Type type, Storage value) {
    PlistValue v;
    v.type_ = type;
    v.v_ = std::move(value);
    return v;
}
PlistValue PlistValue::makeDict(Dict d) { return make(Type::Dict, std::move(d)); }
PlistValue PlistValue::makeArray(Array a) { return make(Type::Array, std::move(a)); }
PlistValue PlistValue::makeString(std::string s) { return make(Type::String, std::move(s)); }
PlistValue PlistValue::makeInteger(int64_t i) { return make(Type::Integer, i); }
PlistValue PlistValue::makeReal(double d) { return make(Type::Real, d); }
PlistValue PlistValue::makeBool(bool b) { return make(Type::Bool, b); }
PlistValue PlistValue::makeData(Bytes b) { return make(Type::Data, std::move(b)); }
// Dates are kept as their text.
PlistValue PlistValue::makeDate(std::string text) { return make(Type::Date, std::move(text)); }
// Only the message is set, so an error value otherwise reads like a default-constructed one.
PlistValue PlistValue::makeError(std::string message) {
    PlistValue v;
    v.error_ = std::move(message);
    return v;
}

// Entries are a list, not a map: the search is linear, and of duplicate keys the first wins. The
// pointer refers into this value.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    for (const auto& [k, value] : std::get<Dict>(v_))
        if (k == key) return &value;
    return nullptr;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    const PlistValue* v = find(key);
    return v ? *v : nullValue();
}

const PlistValue& PlistValue::at(std::size_t index) const {
    if (type_ != Type::Array) return nullValue();
    const Array& a = std::get<Array>(v_);
    return index < a.size() ? a[index] : nullValue();
}

std::size_t PlistValue::size() const {
    if (type_ == Type::Dict) return std::get<Dict>(v_).size();
    if (type_ == Type::Array) return std::get<Array>(v_).size();
    return 0;
}

const PlistValue::Dict& PlistValue::dict() const {
    return type_ == Type::Dict ? std::get<Dict>(v_) : emptyDict();
}
const PlistValue::Array& PlistValue::array() const {
    return type_ == Type::Array ? std::get<Array>(v_) : emptyArray();
}
const PlistValue::Bytes& PlistValue::data() const {
    return type_ == Type::Data ? std::get<Bytes>(v_) : emptyBytes();
}

std::string PlistValue::asString(const std::string& defaultValue) const {
    if (type_ == Type::String || type_ == Type::Date) return std::get<std::string>(v_);
    return defaultValue;
}

int64_t PlistValue::asInt(int64_t defaultValue) const {
    switch (type_) {
        case Type::Integer:
            return std::get<int64_t>(v_);
        case Type::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Type::Real: {
            // The conversion drops the fraction: 2.9 gives 2 and -2.9 gives -2. NaN fails both
            // comparisons, so it gives the default too.
            double d = std::get<double>(v_);
            // Outside the range the conversion is undefined: keep the default.
            if (!(d > -9.2e18 && d < 9.2e18)) return defaultValue;
            return static_cast<int64_t>(d);
        }
        case Type::String: {
            int64_t i;
            if (parseInteger(std::get<std::string>(v_), i)) return i;
            // Text that is no integer gets a second try as a real: 12.7 gives 12.
            // 9223372036854775808, one past the largest int64_t, fails the first parse and then
            // the range check, so the default is returned.
            double d;
            if (parseReal(std::get<std::string>(v_), d) && d > -9.2e18 && d < 9.2e18)
                return static_cast<int64_t>(d);
            return defaultValue;
        }
        default:
            return defaultValue;
    }
}

// Integers beyond 2^53 may be rounded, as a double holds 53 significant bits.
double PlistValue::asReal(double defaultValue) const {
    switch (type_) {
        case Type::Real:
            return std::get<double>(v_);
        case Type::Integer:
            return static_cast<double>(std::get<int64_t>(v_));
        case Type::Bool:
            return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::String: {
            double d;
            return parseReal(std::get<std::string>(v_), d) ? d : defaultValue;
        }
        default:
            return defaultValue;
    }
}

bool PlistValue::asBool(bool defaultValue) const {
    switch (type_) {
        case Type::Bool:
            return std::get<bool>(v_);
        case Type::Integer:
            return std::get<int64_t>(v_) != 0;
        case Type::Real:
            return std::get<double>(v_) != 0.0;
        case Type::String: {
            // Case matters: True or yes matches neither list and gives the default.
            std::string t = trim(std::get<std::string>(v_));
            if (t == "true" || t == "YES" || t == "1") return true;
            if (t == "false" || t == "NO" || t == "0") return false;
            return defaultValue;
        }
        default:
            return defaultValue;
    }
}

// ---- parsing ---------------------------------------------------------------

namespace plist {
namespace {

// Deeper nesting than this is not a real plist; stop before the stack does.
constexpr int kMaxDepth = 256;

struct Parser {
    std::string error;

    // Keeps the first message, the one nearest the cause, and returns false so that callers can
    // fail and return in one statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    // Builds the value for one element and, through dict or itself, its children at depth + 1. out
    // is set only on success. The top value has depth 0, so depth 256 still passes and 257 fails.
    bool value(pugi::xml_node node, int depth, PlistValue& out) {
        if (depth > kMaxDepth) return fail("nested too deeply");
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) return dict(node, depth, out);
        if (std::strcmp(name, "array") == 0) {
            PlistValue::Array items;
            for (pugi::xml_node child : node.children()) {
                // Comments and stray text between the items are not elements.
                if (child.type() != pugi::node_element) continue;
                PlistValue item;
                if (!value(child, depth + 1, item)) return false;
                items.push_back(std::move(item));
            }
            out = PlistValue::makeArray(std::move(items));
            return true;
        }
        std::string text = node.text().get();
        if (std::strcmp(name, "string") == 0) {
            out = PlistValue::makeString(std::move(text));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            int64_t i;
            if (!parseInteger(text, i)) return fail("bad <integer> '" + text + "'");
            out = PlistValue::makeInteger(i);
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            double d;
            if (!parseReal(text, d)) return fail("bad <real> '" + text + "'");
            out = PlistValue::makeReal(d);
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out = PlistValue::makeBool(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            PlistValue::Bytes bytes;
            if (!decodeBase64(text, bytes)) return fail("bad base64 in <data>");
            out = PlistValue::makeData(std::move(bytes));
            return true;
        }
        if (std::strcmp(name, "date") == 0) {
            out = PlistValue::makeDate(trim(text));
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }

    // Expects keys and values to alternate. A second key in a row, a value with no key and a key
    // left at the end are errors; an empty dict is fine. Duplicate keys are all kept, in file
    // order.
    bool dict(pugi::xml_node node, int depth, PlistValue& out) {
        PlistValue::Dict entries;
        std::string key;
        // Kept apart from key, because an empty key is accepted and could not be told from no key.
        bool haveKey = false;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                if (haveKey) return fail("<key> '" + key + "' has no value");
                key = child.text().get();
                haveKey = true;
                continue;
            }
            if (!haveKey) return fail(std::string("<") + child.name() + "> in <dict> without a <key>");
            PlistValue item;
            if (!value(child, depth + 1, item)) return false;
            entries.emplace_back(std::exchange(key, {}), std::move(item));
            haveKey = false;
        }
        if (haveKey) return fail("<key> '" + key + "' has no value");
        out = PlistValue::makeDict(std::move(entries));
        return true;
    }
};

PlistValue failed(const std::string& source, const std::string& why) {
    log("plist: cannot read '%s': %s", source.c_str(), why.c_str());
    return PlistValue::makeError(why);
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Collects 6 bits per character and emits a byte whenever 8 are there. TWFu has the values 19, 22,
// 5, 46: after W there are 12 bits, 1238, and 1238 >> 4 is 77, with 4 bits kept; the next two
// characters complete 97 and 110. White space is skipped, and missing padding is accepted. On
// failure out may hold the bytes decoded so far.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    int quads = 0;  // characters of the current group of four
    bool padded = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            // Padding can stand only in the third and fourth place, since one character alone
            // makes no byte; after a full group quads is 0 and a further = fails too.
            if (quads < 2) return false;
            padded = true;
            if (++quads == 4) {
                quads = 0;
                bits = 0;
                acc = 0;
            }
            continue;
        }
        int v = base64Value(c);
        if (v < 0 || padded) return false;
        // At most 12 bits are pending, so the mask only drops bits already written out.
        acc = ((acc << 6) | static_cast<uint32_t>(v)) & 0xFFFFFFu;
        bits += 6;
        quads = (quads + 1) % 4;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // A lone character in the last group carries fewer than 8 bits.
    return quads != 1;
}

PlistValue parseString(const std::string& xml, const std::string& sourceName) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        return failed(sourceName,
                      std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset));
    pugi::xml_node root = doc.document_element();
    // A document without the plist wrapper is accepted: its root element is then the value itself.
    pugi::xml_node top = root;
    if (std::strcmp(root.name(), "plist") == 0) {
        top = pugi::xml_node();
        for (pugi::xml_node child : root.children()) {
            if (child.type() != pugi::node_element) continue;
            if (top) return failed(sourceName, "more than one value in <plist>");
            top = child;
        }
        if (!top) return failed(sourceName, "empty <plist>");
    }
    Parser p;
    PlistValue out;
    if (!p.value(top, 0, out)) return failed(sourceName, p.error);
    return out;
}

PlistValue parseFile(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(name);
    if (path.empty()) return failed(name, "file not found");
    return parseString(files->getStringFromFile(path), name);
}

}  // namespace plist
}  // namespace engine
