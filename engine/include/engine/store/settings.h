#pragma once
// The persisted key-value settings store.
//
// Values are kept as text and read back through the typed getters, so a key
// written as one type can be read as another when the text allows it. A
// getter returns its default when the key is missing or its text does not
// read as that type. Keys and values are any strings.
//
// set*() changes memory only; flush() writes the whole store to
// "settings.xml" in the writable folder atomically (see
// FileUtils::writeFileAtomically): a crash mid-write leaves the last flushed
// file intact. A flush with nothing changed since the last one writes
// nothing.
//
// Inside a frame (between beginFrame() and endFrame(), which the director
// calls around each step) a flush only promises the write: the frame's end
// writes the store once, however many flushes the frame made. Once that
// frame has ended, a kill loses nothing it flushed. Outside a frame a flush
// writes at once, as does writePending() (going to the background, exit).
//
// The file is read when the store is first used. A file that cannot be read
// or parsed, is not a regular file (a FIFO is never opened) or is over the
// caps below is renamed aside ("settings.xml.corrupt-1", "-2", ...), logged,
// and the store starts empty. When the writable folder is changed, the next
// getInstance() reads the store found in the new folder.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Settings {
public:
    static Settings* getInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;

    // Writes the store (inside a frame: at the frame's end); false (logged)
    // if it could not be written, in which case the next flush tries again.
    bool flush();

    static void beginFrame();
    // Writes what the frame flushed.
    static void endFrame();
    // Writes a flush still waiting for its frame's end now.
    static void writePending();

    // Every key with its stored text, sorted by key (for state dumps).
    std::vector<std::pair<std::string, std::string>> entries() const;

    // Bounds on the store. A file larger than kMaxFileBytes, or with more
    // than kMaxEntries entries, is set aside like a corrupt one. A set that
    // would pass kMaxEntries or kMaxTextBytes (keys and values together: escaped,
    // at most six bytes a byte, they stay within kMaxFileBytes) is refused with
    // a log line, so that what is written always loads again.
    static constexpr std::size_t kMaxFileBytes = std::size_t(4) << 20;
    static constexpr std::size_t kMaxEntries = 10000;
    static constexpr std::size_t kMaxTextBytes = std::size_t(512) << 10;

    // The file this store reads and writes.
    const std::string& filePath() const { return path_; }

    // Points the writable folder at `writablePath` and replaces the store with
    // one freshly read from that folder. Unflushed changes are dropped.
    static void resetForTests(const std::string& writablePath);

private:
    explicit Settings(std::string path);
    void load();
    bool write();
    void setText(const std::string& key, std::string text);
    const std::string* find(const std::string& key) const;

    std::string path_;
    std::map<std::string, std::string> values_;
    std::size_t textBytes_ = 0;  // keys and values, unescaped
    bool dirty_ = false;
    bool flushPending_ = false;
};

}  // namespace engine
