#pragma once
// Texture atlas in the libGDX text format, as exported next to skeletons.
//
// Both layouts are read:
//   old:  page.png / size: w,h / format: / filter: / repeat:
//         region / rotate: / xy: / size: / orig: / offset: / index:
//   new:  page.png / size: / filter: / pma:
//         region / bounds: x,y,w,h / offsets: ox,oy,ow,oh / rotate: 90 / index:
// Pages are separated by blank lines; unknown keys are ignored.
//
// A region's size is its unrotated size. A rotated region is stored in the
// page turned 90 degrees counter-clockwise (its footprint is h x w). UVs are
// 0..1 over the page with v = 0 the top row of the image file; they can only
// be worked out once the page size is known (from "size:" or, failing that,
// from the page image: see setPageSize).
//
// Parsing never throws and never reads outside the text; a malformed file
// gives null and a reason.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::skeleton {

enum class AtlasFilter { Nearest, Linear, MipMap };
enum class AtlasWrap { ClampToEdge, Repeat };

struct AtlasPage {
    std::string name;  // image file, relative to the atlas file's folder
    int width = 0, height = 0;  // 0 until known
    std::string format = "RGBA8888";
    AtlasFilter minFilter = AtlasFilter::Linear;
    AtlasFilter magFilter = AtlasFilter::Linear;
    AtlasWrap uWrap = AtlasWrap::ClampToEdge;
    AtlasWrap vWrap = AtlasWrap::ClampToEdge;
    bool premultipliedAlpha = false;
};

struct AtlasRegion {
    std::string name;
    int page = 0;                 // index into Atlas::pages()
    int x = 0, y = 0;             // top-left of the footprint in the page, pixels
    int width = 0, height = 0;    // packed size, unrotated
    int offsetX = 0, offsetY = 0; // packed rect's lower-left inside the original image
    int originalWidth = 0, originalHeight = 0;
    int degrees = 0;              // 0, 90, 180 or 270 (counter-clockwise in the page)
    int index = -1;
    float u = 0, v = 0, u2 = 0, v2 = 0;  // footprint in the page, 0..1

    // Page UV of a point given in the packed rect's own frame, (0, 0) its
    // top-left and (1, 1) its bottom-right, unrotated.
    void mapUV(float px, float py, float& outU, float& outV) const;
};

class Atlas {
public:
    // Null on a malformed file, with `error` saying why.
    static std::unique_ptr<Atlas> parse(std::string_view text, std::string* error = nullptr);

    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    // First region of that name, or null.
    const AtlasRegion* findRegion(const std::string& name) const;

    // Sets a page size that the file did not give (from the loaded image) and
    // works its regions' UVs out again. Sizes below 1 count as 1.
    void setPageSize(int page, int width, int height);

private:
    void updateUVs(int page);

    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, std::size_t> byName_;
};

}  // namespace engine::skeleton
