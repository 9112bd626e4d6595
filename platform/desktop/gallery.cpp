/*
 * Copies pictures the game saved into one folder and describes the PNG files found there. Saving
 * and listing both ask picturesFolder for the folder on each call, so a new setting or writable
 * path counts from the next call on. Failures to save come back as false with a log line, and a
 * folder that does not exist lists as an empty array.
 */
#include "gallery.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"
#include "engine/store/regular_file.h"

namespace fs = std::filesystem;

namespace desktop {
namespace {

// Lives as long as the process. GameSession's constructor overwrites it, so a second session does
// not inherit the first one's folder.
std::string folderSetting;

// Width and height from a PNG's header; 0 x 0 for anything else.
std::pair<unsigned, unsigned> pngSize(const fs::path& path) {
    engine::RegularFile in;
    // A PNG starts with 8 signature bytes, then the IHDR chunk's length and type (4 bytes each),
    // so width sits at 16 and height at 20. A shorter file fails the read.
    unsigned char head[24] = {};
    if (!in.open(path.string()) || in.read(head, sizeof head) != long(sizeof head)) return {0, 0};
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, head)) return {0, 0};
    // PNG numbers are big-endian: the bytes 00 00 03 00 give 768.
    auto be = [&](int at) {
        return (unsigned(head[at]) << 24) | (unsigned(head[at + 1]) << 16) | (unsigned(head[at + 2]) << 8) |
               unsigned(head[at + 3]);
    };
    return {be(16), be(20)};
}

}  // namespace

void setPicturesFolder(std::string dir) { folderSetting = std::move(dir); }

std::string picturesFolder() {
    if (!folderSetting.empty()) return folderSetting;
    return (fs::path(engine::FileUtils::getInstance()->getWritablePath()) / "pictures").string();
}

bool copyToPictures(const std::string& file) {
    // The host gets a name from the game: it may only name a file of the
    // writable folder itself.
    const fs::path name(file);
    // "a/b.png" is refused for its parent path. "." and ".." have none and are their own file
    // names, so they need their own tests.
    if (file.empty() || name.has_parent_path() || name.filename() != name || file == "." || file == "..") {
        engine::log("gallery: '%s' is not a picture name, nothing saved", file.c_str());
        return false;
    }
    const fs::path source = fs::path(engine::FileUtils::getInstance()->getWritablePath()) / name;
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        engine::log("gallery: no picture '%s' in the writable folder, nothing saved", file.c_str());
        return false;
    }
    const fs::path folder = picturesFolder();
    fs::create_directories(folder, ec);
    // The search starts at 1 each time, so gaps are filled: with 001 and 003 present the next is
    // 002.
    for (int n = 1; n < 100000; ++n) {
        char numbered[32];
        std::snprintf(numbered, sizeof numbered, "picture-%03d.png", n);
        const fs::path target = folder / numbered;
        if (fs::exists(target, ec)) continue;
        if (!fs::copy_file(source, target, ec)) {
            engine::log("gallery: cannot copy '%s' to '%s': %s", file.c_str(), target.string().c_str(),
                        ec.message().c_str());
            return false;
        }
        return true;
    }
    engine::log("gallery: the pictures folder '%s' is full", folder.string().c_str());
    return false;
}

nlohmann::json listPictures() {
    nlohmann::json out = nlohmann::json::array();
    std::error_code ec;
    const fs::path folder = picturesFolder();
    if (!fs::is_directory(folder, ec)) return out;
    // A directory iterator has no fixed order; the set sorts by path, and picture-1000.png comes
    // before picture-101.png.
    std::set<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".png") files.insert(entry.path());
    for (const fs::path& p : files) {
        const auto [w, h] = pngSize(p);
        out.push_back(
            {{"file", p.filename().string()}, {"bytes", fs::file_size(p, ec)}, {"width", w}, {"height", h}});
    }
    return out;
}

}  // namespace desktop
