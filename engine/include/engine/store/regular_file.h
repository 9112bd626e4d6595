#pragma once
// Reading a file that may not be what its name says. Whatever the game or
// the runner reads from disk comes through here: a FIFO, a device or a
// folder in place of a file is refused before it is opened (so a FIFO with
// no writer cannot hang the caller), the open itself never blocks, and the
// file is checked again once open. Every whole-file read has a cap, so that
// /dev/zero behind a symlink or a /proc file that reports no size cannot
// fill the memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False, with error() telling why, unless `path` is a regular file that
    // could be opened for reading.
    bool open(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    // The size the file system gives (0 for many /proc files).
    uint64_t size() const { return size_; }

    // Up to `n` bytes into `buffer`: the count read, 0 at the end, -1 on an error.
    long read(void* buffer, std::size_t n);
    // Appends the rest of the file to `out`, which holds what was already
    // read of it, if anything. False (with error()) when the whole file
    // would be more than `maxBytes`; `out` is then cleared.
    bool readRest(std::vector<uint8_t>& out, std::size_t maxBytes);

    // The whole file at `path`, at most `maxBytes`; false with `reason` set.
    static bool readAll(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& out,
                        std::string& reason);
    static bool readAll(const std::string& path, std::size_t maxBytes, std::string& out, std::string& reason);

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string error_;
};

// Caps for whole-file reads, by kind. Text (scripts, plists, atlases, the
// language table) is small; the game's largest skeleton is far below its
// cap; fonts and sounds are the big ones.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t(4) << 20;
inline constexpr std::size_t kMaxSkeletonFileBytes = std::size_t(8) << 20;
inline constexpr std::size_t kMaxFontFileBytes = std::size_t(64) << 20;
inline constexpr std::size_t kMaxSoundFileBytes = std::size_t(64) << 20;

}  // namespace engine
