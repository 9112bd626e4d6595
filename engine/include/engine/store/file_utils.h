#pragma once
// Where the game's files are: the asset search paths (read only) and the
// writable folder (settings, saved pictures).
//
// Names are the game's own file names, relative to an asset folder:
// "Tool entry.mp3", "AUDIO 02/NICE JOB.mp3", "Hmm... (1).png". A name may
// also be an absolute path inside the writable folder (the game loads
// writable + "Image_Save.png") or inside an asset folder (a path this class
// handed out earlier). Anything else that would leave those folders, an
// absolute path elsewhere or a ".." path component, is refused with one log
// line and reads as missing.
//
// Only regular files are found: a folder, FIFO or device of a wanted name
// reads as missing, and reads go through RegularFile (never blocking, each
// with a cap). Nothing is ever opened by a name the lookup did not give.
//
// Missing files are not logged here: the caller knows what the file was for
// and says so once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/regular_file.h"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Asset folders, searched in order. Relative folders are taken from the
    // current directory at the time they are set. Default: {"assets"}.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    // Absolute folders, without a trailing slash.
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The writable folder, absolute, always ending in '/'. Default:
    // $XDG_DATA_HOME/morrowvale/ or ~/.local/share/morrowvale/. The folder is
    // created when something is first written to it.
    const std::string& getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Full path of an existing regular file: the asset folders first, then the
    // writable folder. "" when the file is missing or the name is refused.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole file contents; empty when missing, refused, not a regular file
    // or larger than `maxBytes` (the last two with a log line).
    std::vector<uint8_t> getFileData(const std::string& name, std::size_t maxBytes = kMaxTextFileBytes) const;
    std::string getStringFromFile(const std::string& name, std::size_t maxBytes = kMaxTextFileBytes) const;

    // Replaces `fullPath` (which must lie inside the writable folder) so that
    // a crash at any moment leaves either the old or the new contents: writes
    // a temporary file beside it, syncs it, renames it over the target, syncs
    // the folder. Creates missing folders. Returns false (with a log line)
    // on failure; the old file is then untouched.
    bool writeFileAtomically(const std::string& fullPath, const void* data, std::size_t size) const;
    bool writeFileAtomically(const std::string& fullPath, std::string_view text) const {
        return writeFileAtomically(fullPath, text.data(), text.size());
    }

    // True if `name` is acceptable by the rules above (no log line).
    bool isNameAllowed(const std::string& name) const;

    // Test hook: called inside writeFileAtomically after the temporary file
    // is written and synced and before it is renamed over the target. A test
    // ends the process there to check that the old file survives.
    using AtomicWriteHook = void (*)(const std::string& tempPath);
    static void setAtomicWriteHookForTests(AtomicWriteHook hook);

private:
    FileUtils();
    bool refused(const std::string& name) const;

    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
};

}  // namespace engine
