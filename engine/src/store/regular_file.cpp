/*
 * Reads regular files through a descriptor under a byte limit, and turns folders, pipes and
 * devices into error text. open() checks the file, readRest() collects its content through read(),
 * and both readAll() overloads run the two in turn. Failures come back as a return value with the
 * reason kept in error_. The object owns its descriptor and closes it on reopening or destruction.
 */
#include "engine/store/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "not a regular file";
}

std::string tooLarge(std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

// Both overloads share this one reading path; the bytes are copied into the caller's type only
// after a full read, so `out` is empty after a failure. The destructor of `file` closes the
// descriptor on each return.
template <class Buffer>
bool readAllInto(const std::string& path, std::size_t maxBytes, Buffer& out, std::string& reason) {
    out.clear();
    RegularFile file;
    if (!file.open(path)) {
        reason = file.error();
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!file.readRest(bytes, maxBytes)) {
        reason = file.error();
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Reopening drops the previous file first, so a failed open() leaves the object closed with size
// 0.
bool RegularFile::open(const std::string& path) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    error_.clear();
    // Looked at before opening: opening a FIFO for reading waits for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error_ = kindOf(st.st_mode);
        return false;
    }
    // The name may have been swapped since: the open does not block and the
    // opened file is what is checked.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = kindOf(st.st_mode);
        ::close(fd);
        return false;
    }
    // Stored only after the checks, so a rejected descriptor is never kept.
    fd_ = fd;
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

// Returns 0 at the end of the file and -1 on failure. After a failed open() the reason already in
// error_ is kept.
long RegularFile::read(void* buffer, std::size_t n) {
    if (fd_ < 0) return -1;
    for (;;) {
        ssize_t got = ::read(fd_, buffer, n);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error_ = std::strerror(errno);
        return static_cast<long>(got);
    }
}

// Appends to `out`, and the limit covers what it already held: with maxBytes 100, 60 bytes in
// `out` and a 50-byte file, the size check passes but 60 + 50 = 110 fails in the loop. A failure
// clears everything, the earlier 60 bytes included.
bool RegularFile::readRest(std::vector<uint8_t>& out, std::size_t maxBytes) {
    const std::size_t start = out.size();
    if (size_ > maxBytes) {
        error_ = tooLarge(maxBytes);
        out.clear();
        return false;
    }
    out.reserve(start + static_cast<std::size_t>(size_));
    uint8_t chunk[64 * 1024];
    for (;;) {
        long n = read(chunk, sizeof chunk);
        if (n < 0) {
            out.clear();
            return false;
        }
        if (n == 0) return true;
        // The size given may be wrong (a /proc file, a file still growing).
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            error_ = tooLarge(maxBytes);
            out.clear();
            return false;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
}

bool RegularFile::readAll(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& out,
                          std::string& reason) {
    return readAllInto(path, maxBytes, out, reason);
}

bool RegularFile::readAll(const std::string& path, std::size_t maxBytes, std::string& out, std::string& reason) {
    return readAllInto(path, maxBytes, out, reason);
}

}  // namespace engine
