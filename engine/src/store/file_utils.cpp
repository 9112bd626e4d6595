/*
 * Turns file names into paths under a list of asset folders and one writable folder, and reads and
 * replaces files there. Lookups pass refused() before the disk is touched, then try the search
 * paths in order and the writable folder last; reading hands the path found to RegularFile. Writes
 * take a full path inside the writable folder, fill a temporary file beside the target and rename
 * it over the target. Both directions share hasParentComponent() and isInside() for their path
 * checks.
 */
#include "engine/store/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/store/regular_file.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

FileUtils::AtomicWriteHook g_writeHook = nullptr;

// A lone "/" is kept, since stripping it would leave an empty path: "/a//" becomes "/a", "/" stays
// "/".
std::string withoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string absoluteFolder(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path.empty() ? "." : path), ec);
    if (ec) p = fs::path(path);
    return withoutTrailingSlash(p.lexically_normal().string());
}

// Matches whole components only: "a/../b" is cut into "a", ".." and "b" and gives true, while
// "a..b" is one component and gives false.
bool hasParentComponent(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// `path` is absolute and free of ".." components; `root` is an absolute
// folder. Compared component by component so "/data/abc" is not inside
// "/data/ab".
bool isInside(const std::string& path, const std::string& root) {
    fs::path p = fs::path(path).lexically_normal();
    fs::path r = fs::path(withoutTrailingSlash(root)).lexically_normal();
    auto pi = p.begin();
    // A path equal to the root counts as inside. A path that runs out of components first is a
    // parent of the root and does not.
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
        if (ri->empty()) continue;  // a trailing separator
        if (pi == p.end() || *pi != *ri) return false;
    }
    return true;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Relative values in the environment are passed over, because the result must be absolute. It ends
// in '/' so that callers can append a name directly.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withoutTrailingSlash(xdg) + "/morrowvale/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withoutTrailingSlash(home) + "/.local/share/morrowvale/";
    std::string fallback = absoluteFolder("morrowvale-data") + "/";
    log("file: no home folder, writing to '%s'", fallback.c_str());
    return fallback;
}

// write() may take only part of the data, so the loop moves on by what was accepted. On failure
// errno is left for the caller to report.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is recorded in the folder, so the folder needs its own sync to survive a crash.
// Errors are ignored: the new file is already in place by then.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() { setSearchPaths({"assets"}); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

// Paths are made absolute now, so a later change of working directory does not move them. A
// duplicate keeps its first position, which matters because earlier folders win in lookups.
void FileUtils::addSearchPath(const std::string& path) {
    std::string abs = absoluteFolder(path);
    for (const auto& p : searchPaths_)
        if (p == abs) return;
    searchPaths_.push_back(abs);
}

// An empty writablePath_ means "not chosen yet". The default is worked out on first use and then
// kept, so later changes to the environment have no effect on it.
const std::string& FileUtils::getWritablePath() const {
    if (writablePath_.empty()) writablePath_ = defaultWritablePath();
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
    // An empty path goes back to the default at the next getWritablePath().
    writablePath_ = path.empty() ? std::string() : absoluteFolder(path) + "/";
    // For "/" the line above gives "/" + "/", the one case that ends in two slashes.
    if (writablePath_ == "//") writablePath_ = "/";
}

bool FileUtils::isNameAllowed(const std::string& name) const {
    if (name.empty()) return false;
    // System calls stop at the first NUL, so the name opened would differ from the name checked
    // here.
    if (name.find('\0') != std::string::npos) return false;
    // isInside() resolves ".." by text alone, which can differ from where links really lead, so
    // such names are turned down before it runs.
    if (hasParentComponent(name)) return false;
    if (name.front() != '/') return true;
    if (isInside(name, getWritablePath())) return true;
    for (const auto& root : searchPaths_)
        if (isInside(name, root)) return true;
    return false;
}

bool FileUtils::refused(const std::string& name) const {
    if (name.empty()) return true;  // nothing asked for: nothing to report
    if (isNameAllowed(name)) return false;
    std::string shown = name.substr(0, name.find('\0'));
    log("file: refused '%s': outside the asset and writable folders", shown.c_str());
    return true;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (refused(name)) return "";
    // An absolute name is never joined to a folder; it is found at that exact place or not at all.
    if (name.front() == '/') return isRegularFile(name) ? fs::path(name).lexically_normal().string() : "";
    for (const auto& root : searchPaths_) {
        std::string candidate = root + "/" + name;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = getWritablePath() + name;
    return isRegularFile(candidate) ? candidate : "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

// An empty result can mean refused, missing, unreadable or truly empty. A missing file is not
// logged, a failed read is.
std::vector<uint8_t> FileUtils::getFileData(const std::string& name, std::size_t maxBytes) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return {};
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!RegularFile::readAll(path, maxBytes, bytes, reason)) {
        log("file: cannot read '%s': %s", path.c_str(), reason.c_str());
        return {};
    }
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name, std::size_t maxBytes) const {
    std::vector<uint8_t> bytes = getFileData(name, maxBytes);
    return std::string(bytes.begin(), bytes.end());
}

// Until the rename succeeds the old file stays untouched, so a failure at any step leaves the
// previous content in place.
bool FileUtils::writeFileAtomically(const std::string& fullPath, const void* data, std::size_t size) const {
    if (fullPath.empty() || fullPath.front() != '/' || fullPath.back() == '/' ||
        fullPath.find('\0') != std::string::npos || hasParentComponent(fullPath) ||
        !isInside(fullPath, getWritablePath())) {
        std::string shown = fullPath.substr(0, fullPath.find('\0'));
        log("file: refused to write '%s': outside the writable folder", shown.c_str());
        return false;
    }
    std::string folder = fs::path(fullPath).parent_path().string();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        log("file: cannot create folder '%s': %s", folder.c_str(), ec.message().c_str());
        return false;
    }

    // The same folder keeps both names on one file system, which rename() needs. Settings::load()
    // deletes leftovers by this suffix, so the two must change together.
    std::string temp = fullPath + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("file: cannot write '%s': %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // pointing at incomplete content.
    bool ok = writeAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
    // Saved at once because close() may overwrite errno. A close() error counts only when nothing
    // failed earlier, so the first cause is the one logged.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        log("file: cannot write '%s': %s", temp.c_str(), std::strerror(err));
        ::unlink(temp.c_str());
        return false;
    }
    // Runs when the temporary file is complete and the target still has its old content.
    if (g_writeHook) g_writeHook(temp);
    if (::rename(temp.c_str(), fullPath.c_str()) != 0) {
        log("file: cannot replace '%s': %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

void FileUtils::setAtomicWriteHookForTests(AtomicWriteHook hook) { g_writeHook = hook; }

}  // namespace engine
