#pragma once
// XML property lists: the language table and particle files.
//
// A PlistValue is one of: null (also the result of a failed parse, with an
// error text), dict (keys kept in file order), array, string, integer, real,
// bool, data (base64 decoded) or date (kept as its text).
//
// Lookups never fail: a missing key, an index out of range or a value of
// another type reads as the null value, and the as*() readers return their
// default for a value they cannot read. asInt/asReal also read a number
// written as a string, which particle files do.

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Bool, Data, Date };
    using Dict = std::vector<std::pair<std::string, PlistValue>>;
    using Array = std::vector<PlistValue>;
    using Bytes = std::vector<uint8_t>;

    PlistValue() = default;
    static PlistValue makeDict(Dict d = {});
    static PlistValue makeArray(Array a = {});
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeData(Bytes b);
    static PlistValue makeDate(std::string text);
    static PlistValue makeError(std::string message);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    // False for a failed parse (and for any null value).
    bool ok() const { return type_ != Type::Null; }
    // Why the parse failed; empty otherwise.
    const std::string& error() const { return error_; }

    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isInteger() const { return type_ == Type::Integer; }
    bool isReal() const { return type_ == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isBool() const { return type_ == Type::Bool; }
    bool isData() const { return type_ == Type::Data; }
    bool isDate() const { return type_ == Type::Date; }

    // Dict: the value under `key` (first match), or null.
    const PlistValue& operator[](const std::string& key) const;
    const PlistValue& operator[](const char* key) const { return (*this)[std::string(key)]; }
    // Array: the element at `index`, or null (also for a negative index).
    const PlistValue& at(std::size_t index) const;
    template <std::integral I>
    const PlistValue& operator[](I index) const {
        if constexpr (std::is_signed_v<I>) {
            if (index < 0) return at(static_cast<std::size_t>(-1));
        }
        return at(static_cast<std::size_t>(index));
    }
    const PlistValue* find(const std::string& key) const;
    bool has(const std::string& key) const { return find(key) != nullptr; }
    // Elements of an array or entries of a dict; 0 otherwise.
    std::size_t size() const;

    const Dict& dict() const;    // empty unless a dict
    const Array& array() const;  // empty unless an array
    const Bytes& data() const;   // empty unless data

    // String or date text.
    std::string asString(const std::string& defaultValue = "") const;
    int64_t asInt(int64_t defaultValue = 0) const;  // a real is truncated
    double asReal(double defaultValue = 0.0) const;
    float asFloat(float defaultValue = 0.0f) const { return static_cast<float>(asReal(defaultValue)); }
    bool asBool(bool defaultValue = false) const;

private:
    using Storage = std::variant<std::monostate, Dict, Array, std::string, int64_t, double, bool, Bytes>;
    static PlistValue make(Type type, Storage value);
    Type type_ = Type::Null;
    Storage v_;
    std::string error_;
};

namespace plist {

// Reads a file found through FileUtils. A missing or malformed file gives a
// null value whose error() says why, and one log line naming the file.
PlistValue parseFile(const std::string& name);
// `sourceName` names the text in the log line.
PlistValue parseString(const std::string& xml, const std::string& sourceName = "<text>");

// Base64 as found in <data>: whitespace ignored, padding optional. False on
// any other character.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);

}  // namespace plist
}  // namespace engine
