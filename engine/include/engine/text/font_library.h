#pragma once
// Finds TrueType fonts by name and keeps their faces open.
//
// A label names its font the way the game does ("Verdana", "Arial",
// "Story.ttf"): ".ttf" is added when the name has no font extension, and the
// file is looked up through the locator (the asset folders). A font that
// cannot be found or opened falls back to DejaVu Sans, with one log line per
// missing name, so a scene built without its fonts still shows its texts.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class FontLibrary {
public:
    // Returns the full path of an existing file for a font file name, or "".
    using Locator = std::function<std::string(const std::string& fileName)>;

    static FontLibrary& instance();

    // Replaces the way font files are found; forgets earlier look-ups.
    void setLocator(Locator locator);
    // Locator used when none is set: the asset folders (FileUtils), the
    // file itself and then "fonts/<name>".
    static std::string defaultLocate(const std::string& fileName);

    // "Verdana" -> "Verdana.ttf"; names ending in .ttf/.otf/.ttc are kept.
    static std::string fileNameFor(const std::string& fontName);
    static const char* fallbackPath();

    // Path of the face a label with this font name draws with: the font's own
    // file, else the fallback (logged once per name), else "" (no font at all).
    // An empty name means the fallback, without a log line.
    std::string resolve(const std::string& fontName);

    // The open face for a resolved path (opaque FT_Face), or null when the
    // file is not a readable font. Faces live as long as the library.
    void* face(const std::string& path);

    ~FontLibrary();

private:
    FontLibrary();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
