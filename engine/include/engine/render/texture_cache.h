#pragma once
// Textures by file name, shared by reference.
//
// addImage() returns the cached texture or reads the file. The cache holds
// one reference; sprites hold their own, so emptying the cache never frees a
// texture in use, and the next addImage() of that name reads the file again
// (the game rewrites a picture under a fixed name and reads it back).
//
// A missing or corrupt image gives one log line naming the file and a
// 64 x 64 placeholder (a visible box with the file name written on it),
// cached under the name like a real texture, so the log line is not
// repeated until the cache is emptied.
//
// Names are resolved by FileUtils::fullPathForFilename: the asset folders,
// then the writable folder; an absolute path inside either is accepted. A
// name the lookup refuses or does not find gets the placeholder and is
// never opened as it stands.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Texture2D;

class TextureCache {
public:
    static TextureCache& getInstance();

    // Never null. The cache owns the texture: retain it to keep it beyond
    // the next removeAllTextures()/removeUnusedTextures().
    Texture2D* addImage(const std::string& fileName);
    // The cached texture or null; reads nothing.
    Texture2D* textureForKey(const std::string& fileName) const;

    void removeAllTextures();
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    std::size_t count() const;

    // The key addImage files a name under: its full path, or the name
    // itself when no file matches.
    std::string keyFor(const std::string& fileName) const;

    // The stand-in texture for a missing picture, not cached.
    static RefPtr<Texture2D> createPlaceholder(const std::string& fileName);
    static constexpr unsigned kPlaceholderSize = 64;

private:
    TextureCache();
    ~TextureCache();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
