/*
 * Gives a test its own uniquely named folder through TempFolder, which owns it for the length of a
 * scope, with small helpers to write and read whole files in binary, so bytes compare exactly.
 */
#pragma once
// A fresh folder under /tmp for one test, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace store_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mv-store-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable buffer and not a literal.
        char* made = ::mkdtemp(pattern.data());
        path_ = made ? std::string(made) : std::string();
    }
    ~TempFolder() {
        // With an error code remove_all does not throw on a file system error, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& contents) const {
        writeTo((std::filesystem::path(path_) / name).string(), contents);
    }
    static void writeTo(const std::string& path, const std::string& contents) {
        std::filesystem::path p(path);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << contents;
    }

private:
    std::string path_;
};

// A file that cannot be opened reads as "", the same as an empty one.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace store_test
