/*
 * Maps font names to file paths and paths to open FreeType faces, keeping both answers in one
 * shared Impl. A name passes through resolve, which completes the file name, asks the locator or
 * the asset folders for a path, and opens that file through face to prove it usable. face reads a
 * path at most once, remembering failures too, so fetching a resolved path's face is a map
 * look-up. Faces belong to the library and callers must not free them.
 */
#include "engine/text/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"
#include "engine/store/regular_file.h"

namespace engine {
namespace {

// Ignores case, so "Title.TTF" counts as a font file, while "Title.v2" does not and later gains
// ".ttf".
bool hasFontExtension(const std::string& name) {
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

}  // namespace

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    Locator locator;
    std::map<std::string, std::string> resolved;  // font name -> path
    std::vector<std::string> searchPaths;         // the asset folders `resolved` was found in
    std::map<std::string, FT_Face> faces;         // path -> face (null: unreadable)
    // The files' bytes, which FreeType reads from for as long as the face lives.
    std::map<std::string, std::vector<uint8_t>> bytes;
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->ft) != 0) {
        impl_->ft = nullptr;
        log("%s", "FontLibrary: FreeType did not start, texts will be blank");
    }
}

FontLibrary::~FontLibrary() {
    // Faces go before the library that made them, and `bytes` is freed only afterwards with impl_,
    // since an open face still reads from it.
    for (auto& [path, face] : impl_->faces)
        if (face) FT_Done_Face(face);
    if (impl_->ft) FT_Done_FreeType(impl_->ft);
}

FontLibrary& FontLibrary::instance() {
    static FontLibrary lib;
    return lib;
}

void FontLibrary::setLocator(Locator locator) {
    impl_->locator = std::move(locator);
    // Only the name-to-path answers depend on the locator; open faces are keyed by path and stay,
    // so pointers already handed out remain valid.
    impl_->resolved.clear();
}

std::string FontLibrary::defaultLocate(const std::string& fileName) {
    const FileUtils* files = FileUtils::getInstance();
    if (!files->isNameAllowed(fileName)) return {};
    std::string path = files->fullPathForFilename(fileName);
    // The bare name wins over the same name under fonts/; an empty result means neither was found
    // or the name was refused.
    if (path.empty()) path = files->fullPathForFilename("fonts/" + fileName);
    return path;
}

std::string FontLibrary::fileNameFor(const std::string& fontName) {
    if (fontName.empty() || hasFontExtension(fontName)) return fontName;
    return fontName + ".ttf";
}

const char* FontLibrary::fallbackPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::string FontLibrary::resolve(const std::string& fontName) {
    if (!impl_->locator) {
        // Asset folders set after a look-up (start-up, tests) make it stale.
        const auto& paths = FileUtils::getInstance()->getSearchPaths();
        if (paths != impl_->searchPaths) {
            impl_->resolved.clear();
            impl_->searchPaths = paths;
        }
    }
    auto known = impl_->resolved.find(fontName);
    if (known != impl_->resolved.end()) return known->second;

    // No name: the default face, nothing to report.
    if (fontName.empty()) return face(fallbackPath()) ? fallbackPath() : "";

    std::string file = fileNameFor(fontName);
    std::string path;
    if (!file.empty()) path = impl_->locator ? impl_->locator(file) : defaultLocate(file);
    if (path.empty() || !face(path)) {
        std::string fallback = face(fallbackPath()) ? fallbackPath() : "";
        std::string line = "Label: font \"" + fontName + "\" " +
                           (path.empty() ? "not found" : "unreadable (" + path + ")") + ", using " +
                           (fallback.empty() ? std::string("no font") : std::string("DejaVu Sans"));
        log("%s", line.c_str());
        path = fallback;
    }
    // Failures are kept too, under the requested name, so a missing font is reported once rather
    // than at each look-up, until the map is cleared.
    impl_->resolved[fontName] = path;
    return path;
}

void* FontLibrary::face(const std::string& path) {
    if (path.empty() || !impl_->ft) return nullptr;
    auto it = impl_->faces.find(path);
    if (it != impl_->faces.end()) return it->second;
    // Read here rather than by FreeType, so that the file is checked and
    // capped like every other.
    FT_Face f = nullptr;
    std::vector<uint8_t> data;
    std::string reason;
    if (!RegularFile::readAll(path, kMaxFontFileBytes, data, reason)) {
        log("Label: font file '%s' unreadable: %s", path.c_str(), reason.c_str());
    } else if (FT_New_Memory_Face(impl_->ft, data.data(), static_cast<FT_Long>(data.size()), 0, &f) != 0 ||
               !FT_IS_SCALABLE(f)) {
        // A face that opened but is not scalable must be closed here, before the `data` it reads
        // from goes out of scope.
        if (f) FT_Done_Face(f);
        f = nullptr;
    } else {
        FT_Select_Charmap(f, FT_ENCODING_UNICODE);
        // Moving a vector hands over its buffer unchanged, so the address given to FreeType stays
        // valid.
        impl_->bytes[path] = std::move(data);
    }
    impl_->faces[path] = f;
    return f;
}

}  // namespace engine
