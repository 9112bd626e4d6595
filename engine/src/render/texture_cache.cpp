/*
 * Loads image files into textures and keeps one shared texture per resolved path, so repeated
 * requests return the same object. A name is first turned into a full path, which is the map key;
 * on a miss the image is decoded, uploaded and stored. When the lookup or the load fails, a drawn
 * box carrying the file name is stored in its place, so callers still get a texture. The map holds
 * one reference to a stored texture, and the purge of unused entries relies on that count.
 */
#include "engine/render/texture_cache.h"

#include <map>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/store/file_utils.h"

namespace engine {

namespace {

// 3 x 5 glyphs, rows top to bottom, 3 bits a row (high bit = left column).
uint16_t glyph(char c) {
    // Packs five rows into 15 bits, top row in bits 14 to 12 and bottom row in bits 2 to 0. For
    // 'T', g(7, 2, 2, 2, 2) gives 0x7492: a full top row over four rows with just the middle
    // column set.
    auto g = [](unsigned a, unsigned b, unsigned c2, unsigned d, unsigned e) {
        return uint16_t(a << 12 | b << 9 | c2 << 6 | d << 3 | e);
    };
    // Lower case is folded first because the table has capitals only.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    switch (c) {
        case 'A': return g(2, 5, 7, 5, 5);
        case 'B': return g(6, 5, 6, 5, 6);
        case 'C': return g(3, 4, 4, 4, 3);
        case 'D': return g(6, 5, 5, 5, 6);
        case 'E': return g(7, 4, 6, 4, 7);
        case 'F': return g(7, 4, 6, 4, 4);
        case 'G': return g(3, 4, 5, 5, 3);
        case 'H': return g(5, 5, 7, 5, 5);
        case 'I': return g(7, 2, 2, 2, 7);
        case 'J': return g(1, 1, 1, 5, 2);
        case 'K': return g(5, 5, 6, 5, 5);
        case 'L': return g(4, 4, 4, 4, 7);
        case 'M': return g(5, 7, 7, 5, 5);
        case 'N': return g(6, 5, 5, 5, 5);
        case 'O': return g(2, 5, 5, 5, 2);
        case 'P': return g(6, 5, 6, 4, 4);
        case 'Q': return g(2, 5, 5, 6, 3);
        case 'R': return g(6, 5, 6, 5, 5);
        case 'S': return g(3, 4, 2, 1, 6);
        case 'T': return g(7, 2, 2, 2, 2);
        case 'U': return g(5, 5, 5, 5, 7);
        case 'V': return g(5, 5, 5, 5, 2);
        case 'W': return g(5, 5, 7, 7, 5);
        case 'X': return g(5, 5, 2, 5, 5);
        case 'Y': return g(5, 5, 2, 2, 2);
        case 'Z': return g(7, 1, 2, 4, 7);
        case '0': return g(7, 5, 5, 5, 7);
        case '1': return g(2, 6, 2, 2, 7);
        case '2': return g(6, 1, 2, 4, 7);
        case '3': return g(6, 1, 2, 1, 6);
        case '4': return g(5, 5, 7, 1, 1);
        case '5': return g(7, 4, 6, 1, 6);
        case '6': return g(3, 4, 7, 5, 7);
        case '7': return g(7, 1, 2, 2, 2);
        case '8': return g(7, 5, 7, 5, 7);
        case '9': return g(7, 5, 7, 1, 6);
        case '.': return g(0, 0, 0, 0, 2);
        case '_': return g(0, 0, 0, 0, 7);
        case '-': return g(0, 0, 7, 0, 0);
        case '/': return g(1, 1, 2, 4, 4);
        case '(': return g(2, 4, 4, 4, 2);
        case ')': return g(2, 1, 1, 1, 2);
        // A space has no bits set, so it must be listed here or it would be drawn as the question
        // mark.
        case ' ': return 0;
        default: return g(6, 1, 2, 0, 2);  // '?'
    }
}

}  // namespace

struct TextureCache::Impl {
    std::map<std::string, RefPtr<Texture2D>> textures;
};

TextureCache& TextureCache::getInstance() {
    // Built on the first call and shared from then on.
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
TextureCache::~TextureCache() = default;

// Gives the same key as addImage: the full path when the lookup finds one, else the name as given.
// Two names that resolve to one path thus share an entry, and a placeholder for a missing file can
// be found by its plain name. If the two rules drifted apart, lookups and removals would miss
// stored textures.
std::string TextureCache::keyFor(const std::string& fileName) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    return path.empty() ? fileName : path;
}

RefPtr<Texture2D> TextureCache::createPlaceholder(const std::string& fileName) {
    constexpr unsigned S = kPlaceholderSize;
    Image img(S, S, 0xFFDCF0FF);  // pale pink box
    for (unsigned i = 0; i < S; ++i) {
        for (unsigned k = 0; k < 2; ++k) {  // 2-pixel magenta frame
            img.setPixel(i, k, 0xFF0080FF);
            img.setPixel(i, S - 1 - k, 0xFF0080FF);
            img.setPixel(k, i, 0xFF0080FF);
            img.setPixel(S - 1 - k, i, 0xFF0080FF);
        }
    }
    // The bare file name, wrapped by character: 15 glyphs a line, 9 lines.
    std::string name = fileName.substr(fileName.find_last_of('/') == std::string::npos
                                           ? 0
                                           : fileName.find_last_of('/') + 1);
    constexpr unsigned perLine = 15, lines = 9;
    for (std::size_t i = 0; i < name.size() && i < perLine * lines; ++i) {
        unsigned gx = 3 + unsigned(i % perLine) * 4;
        unsigned gy = 4 + unsigned(i / perLine) * 6;
        uint16_t bits = glyph(name[i]);
        for (unsigned row = 0; row < 5; ++row)
            for (unsigned col = 0; col < 3; ++col)
                if (bits & (1u << ((4 - row) * 3 + (2 - col)))) img.setPixel(gx + col, gy + row, 0x000000FF);
    }
    RefPtr<Texture2D> t(new Texture2D());
    t->release();            // the RefPtr holds the only reference
    t->setKeepPixels(true);  // no file to read again if the context changes
    // The image is moved away here, so all drawing must be done before this call, and the
    // keep-pixels flag is set before it too.
    t->initWithImage(std::move(img));
    t->setPlaceholder(true);
    return t;
}

// Returns a borrowed pointer: the cache keeps the reference, so a caller that needs the texture
// beyond a removal or purge must retain it. Placeholders are stored like real textures, so a
// missing file is logged on the first request and not again while its entry stays.
Texture2D* TextureCache::addImage(const std::string& fileName) {
    const std::string found = FileUtils::getInstance()->fullPathForFilename(fileName);
    const std::string& key = found.empty() ? fileName : found;
    auto it = impl_->textures.find(key);
    if (it != impl_->textures.end()) return it->second.get();

    // Only what the lookup found is opened: a refused or missing name is
    // never tried as it stands (it would be read from the working folder,
    // or from anywhere at all when absolute).
    Image img;
    RefPtr<Texture2D> tex;
    // This text stays in the log line when the file was decoded but the texture could not be made,
    // or when the decoder gave no reason.
    std::string why = "bad image";
    if (found.empty()) {
        log("image \"%s\" not found; using a placeholder", fileName.c_str());
    } else if (img.initWithFile(found)) {
        RefPtr<Texture2D> t(new Texture2D());
        t->release();  // the cache's RefPtr is the one owner
        if (t->initWithImage(std::move(img))) {
            t->setPath(found);
            tex = t;
        }
    } else if (!img.error().empty()) {
        why = img.error();
    }
    if (!tex) {
        if (!found.empty())
            log("image \"%s\" could not be read (%s); using a placeholder", fileName.c_str(), why.c_str());
        tex = createPlaceholder(fileName);
    }
    // The map's copy of the RefPtr keeps the texture alive once the local one goes out of scope,
    // so the raw pointer returned below stays valid.
    impl_->textures[key] = tex;
    return tex.get();
}

// Looks up without loading; null means the name is not cached.
Texture2D* TextureCache::textureForKey(const std::string& fileName) const {
    auto it = impl_->textures.find(keyFor(fileName));
    return it == impl_->textures.end() ? nullptr : it->second.get();
}

// Drops just the cache's references. A texture still held elsewhere lives on, but the next
// addImage for its file makes a new one.
void TextureCache::removeAllTextures() { impl_->textures.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = impl_->textures.begin(); it != impl_->textures.end();) {
        // A count of 1 means the map is the sole owner. Erasing returns the next iterator, which
        // keeps the walk valid.
        if (it->second->getReferenceCount() == 1)
            it = impl_->textures.erase(it);
        else
            ++it;
    }
}

// Searches by pointer, as the key is not known. It can stop at the first match because addImage
// stores a new texture under one key only.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = impl_->textures.begin(); it != impl_->textures.end(); ++it) {
        if (it->second.get() == texture) {
            impl_->textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    impl_->textures.erase(keyFor(fileName));
}

std::size_t TextureCache::count() const { return impl_->textures.size(); }

}  // namespace engine
