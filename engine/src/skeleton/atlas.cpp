/*
 * Parses a text atlas that lists page images and the regions packed on them, and turns pixel
 * rectangles into texture coordinates. parse() reads the text line by line as a small state
 * machine: a name opens a page or a region, and key lines fill in whichever was opened last. An
 * error ends the parse with a null result and a message. Once the text is read, regions are
 * indexed by name and their coordinates computed; setPageSize() recomputes them for one page when
 * its size becomes known or changes.
 */
#include "engine/skeleton/atlas.h"

#include <algorithm>
#include <charconv>

namespace engine::skeleton {
namespace {

// Values beyond this are not pixel sizes any page could have.
constexpr int kMaxCoord = 1 << 20;

// Stripping '\r' lets text with Windows line ends parse the same. The result is a view into the
// caller's text, not a copy.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Gives at least one element even for empty text, which is why the key handlers can read values[0]
// untested. "a,,b" gives an empty middle value.
std::vector<std::string_view> splitValues(std::string_view s) {
    std::vector<std::string_view> out;
    while (true) {
        std::size_t comma = s.find(',');
        out.push_back(trim(s.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return out;
}

bool parseInt(std::string_view s, int& out) {
    // from_chars does not take a leading plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number, so "12px" fails; ec catches values too large for int.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    // Keeping each value small also keeps sums such as x + width in updateUVs() within int.
    if (v < -kMaxCoord || v > kMaxCoord) return false;
    out = v;
    return true;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

AtlasFilter filterOf(std::string_view s) {
    if (equalsNoCase(s, "nearest")) return AtlasFilter::Nearest;
    // Matches anything that starts with mipmap, whatever follows; unknown names become Linear
    // without an error.
    if (s.size() >= 6 && equalsNoCase(s.substr(0, 6), "mipmap")) return AtlasFilter::MipMap;
    return AtlasFilter::Linear;
}

struct Reader {
    std::string error;
    int line = 0;

    bool fail(const std::string& what) {
        error = what + " (line " + std::to_string(line) + ")";
        return false;
    }

    // Reads exactly `n` integers (a trailing extra is tolerated by callers that allow it).
    bool ints(const std::vector<std::string_view>& values, std::size_t n, int* out, std::string_view key) {
        if (values.size() < n) return fail("too few values for '" + std::string(key) + "'");
        for (std::size_t i = 0; i < n; ++i)
            if (!parseInt(values[i], out[i])) return fail("bad number '" + std::string(values[i]) + "' for '" + std::string(key) + "'");
        return true;
    }
};

}  // namespace

void AtlasRegion::mapUV(float px, float py, float& outU, float& outV) const {
    // px and py run over the upright region. At 90 degrees its (0, 0) maps to lx = 0, ly = 1, the
    // corner (u, v2) on the page, and (1, 0) maps to (u, v).
    float lx = px, ly = py;
    switch (degrees) {
        case 90: lx = py; ly = 1 - px; break;
        case 180: lx = 1 - px; ly = 1 - py; break;
        case 270: lx = 1 - py; ly = px; break;
        default: break;
    }
    outU = u + lx * (u2 - u);
    outV = v + ly * (v2 - v);
}

std::unique_ptr<Atlas> Atlas::parse(std::string_view text, std::string* error) {
    auto atlas = std::unique_ptr<Atlas>(new Atlas());
    Reader r;
    enum class In { Nothing, Page, Region } in = In::Nothing;
    bool afterBlank = true;  // the first named line is a page
    bool regionHasOrig = false;

    // The fallback waits until the region is complete, because an original size may still come on
    // a later line. It runs before each new name and once after the last line.
    auto finishRegion = [&]() {
        if (in != In::Region) return;
        AtlasRegion& reg = atlas->regions_.back();
        if (!regionHasOrig) {
            reg.originalWidth = reg.width;
            reg.originalHeight = reg.height;
        }
    };

    // Run on the spot as a lambda, so that a return from deep inside the loop still reaches the
    // shared error handling below.
    auto ok = [&]() -> bool {
        std::size_t pos = 0;
        // The last line may lack a newline: nl is then the text's end, pos moves one past it and
        // the loop stops.
        while (pos <= text.size()) {
            std::size_t nl = text.find('\n', pos);
            if (nl == std::string_view::npos) nl = text.size();
            std::string_view raw = text.substr(pos, nl - pos);
            pos = nl + 1;
            ++r.line;
            std::string_view lineText = trim(raw);
            if (lineText.empty()) {
                afterBlank = true;
                continue;
            }
            std::size_t colon = lineText.find(':');
            // The blank line tells the two kinds of name apart: "hero.png" after a blank line
            // opens a page, while "arm" straight after a key line opens a region on it. A line
            // with a colon is read as a key, so names cannot contain one.
            if (colon == std::string_view::npos || afterBlank) {
                if (afterBlank) {
                    if (colon != std::string_view::npos && in == In::Nothing)
                        return r.fail("a page name is expected first");
                    if (colon != std::string_view::npos) {
                        // A key after a blank line: keep it with what came before.
                        afterBlank = false;
                    } else {
                        finishRegion();
                        AtlasPage page;
                        page.name = std::string(lineText);
                        atlas->pages_.push_back(std::move(page));
                        in = In::Page;
                        afterBlank = false;
                        continue;
                    }
                } else {
                    finishRegion();
                    AtlasRegion reg;
                    reg.name = std::string(lineText);
                    // Regions belong to the page opened last; there is one, as the first named
                    // line has to open a page.
                    reg.page = static_cast<int>(atlas->pages_.size()) - 1;
                    atlas->regions_.push_back(std::move(reg));
                    in = In::Region;
                    regionHasOrig = false;
                    continue;
                }
            }
            std::string_view key = trim(lineText.substr(0, colon));
            std::vector<std::string_view> values = splitValues(lineText.substr(colon + 1));
            int v[4] = {0, 0, 0, 0};
            if (in == In::Page) {
                AtlasPage& page = atlas->pages_.back();
                if (key == "size") {
                    if (!r.ints(values, 2, v, key)) return false;
                    if (v[0] < 0 || v[1] < 0) return r.fail("negative page size");
                    page.width = v[0];
                    page.height = v[1];
                } else if (key == "format") {
                    page.format = std::string(values[0]);
                } else if (key == "filter") {
                    page.minFilter = filterOf(values[0]);
                    page.magFilter = filterOf(values.size() > 1 ? values[1] : values[0]);
                } else if (key == "repeat") {
                    std::string_view w = values[0];
                    // "xy" repeats both ways, "x" only across, and text with neither letter clamps
                    // both.
                    page.uWrap = (w.find('x') != std::string_view::npos) ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
                    page.vWrap = (w.find('y') != std::string_view::npos) ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
                } else if (key == "pma") {
                    page.premultipliedAlpha = equalsNoCase(values[0], "true");
                }
                // Unknown keys are skipped without an error, for pages here and for regions below.
                continue;
            }
            if (in != In::Region) return r.fail("a key outside any page");
            AtlasRegion& reg = atlas->regions_.back();
            if (key == "rotate") {
                std::string_view s = values[0];
                if (equalsNoCase(s, "true")) reg.degrees = 90;
                else if (equalsNoCase(s, "false")) reg.degrees = 0;
                else {
                    int deg = 0;
                    if (!parseInt(s, deg)) return r.fail("bad rotation '" + std::string(s) + "'");
                    // Brings the angle into 0..359, as % keeps the sign: -90 becomes 270 and 450
                    // becomes 90.
                    deg %= 360;
                    if (deg < 0) deg += 360;
                    if (deg % 90 != 0) return r.fail("rotation is not a quarter turn");
                    reg.degrees = deg;
                }
            } else if (key == "xy") {
                if (!r.ints(values, 2, v, key)) return false;
                reg.x = v[0];
                reg.y = v[1];
            } else if (key == "size") {
                if (!r.ints(values, 2, v, key)) return false;
                reg.width = v[0];
                reg.height = v[1];
            } else if (key == "bounds") {
                if (!r.ints(values, 4, v, key)) return false;
                reg.x = v[0];
                reg.y = v[1];
                reg.width = v[2];
                reg.height = v[3];
            } else if (key == "orig") {
                if (!r.ints(values, 2, v, key)) return false;
                reg.originalWidth = v[0];
                reg.originalHeight = v[1];
                regionHasOrig = true;
            } else if (key == "offset") {
                if (!r.ints(values, 2, v, key)) return false;
                reg.offsetX = v[0];
                reg.offsetY = v[1];
            } else if (key == "offsets") {
                if (!r.ints(values, 4, v, key)) return false;
                reg.offsetX = v[0];
                reg.offsetY = v[1];
                reg.originalWidth = v[2];
                reg.originalHeight = v[3];
                regionHasOrig = true;
            } else if (key == "index") {
                if (!r.ints(values, 1, v, key)) return false;
                reg.index = v[0];
            }
            if (reg.width < 0 || reg.height < 0 || reg.originalWidth < 0 || reg.originalHeight < 0)
                return r.fail("negative size in region '" + reg.name + "'");
        }
        finishRegion();
        return true;
    }();

    if (ok && atlas->pages_.empty()) {
        r.error = "no pages";
        ok = false;
    }
    if (!ok) {
        if (error) *error = r.error;
        return nullptr;
    }
    for (std::size_t i = 0; i < atlas->regions_.size(); ++i)
        atlas->byName_.emplace(atlas->regions_[i].name, i);  // the first of a name wins
    for (std::size_t p = 0; p < atlas->pages_.size(); ++p) atlas->updateUVs(static_cast<int>(p));
    return atlas;
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = byName_.find(name);
    // The pointer goes into regions_, which does not grow after parse(); a later setPageSize()
    // changes the region in place.
    return it == byName_.end() ? nullptr : &regions_[it->second];
}

void Atlas::setPageSize(int page, int width, int height) {
    if (page < 0 || page >= static_cast<int>(pages_.size())) return;
    // At least 1, so that updateUVs() does not turn the page away as having no size.
    pages_[page].width = std::clamp(width, 1, kMaxCoord);
    pages_[page].height = std::clamp(height, 1, kMaxCoord);
    updateUVs(page);
}

void Atlas::updateUVs(int page) {
    const AtlasPage& p = pages_[page];
    // While a page's size is still zero, its regions' coordinates are left alone until
    // setPageSize() supplies one.
    if (p.width <= 0 || p.height <= 0) return;
    float pw = static_cast<float>(p.width), ph = static_cast<float>(p.height);
    for (AtlasRegion& reg : regions_) {
        if (reg.page != page) continue;
        // width and height are those of the upright region, so a quarter turn swaps them on the
        // page: a 30 by 10 region turned 90 degrees at (20, 40) on a 100 by 100 page covers u 0.2
        // to 0.3 and v 0.4 to 0.7.
        bool sideways = reg.degrees == 90 || reg.degrees == 270;
        int fw = sideways ? reg.height : reg.width;
        int fh = sideways ? reg.width : reg.height;
        reg.u = static_cast<float>(reg.x) / pw;
        reg.v = static_cast<float>(reg.y) / ph;
        reg.u2 = static_cast<float>(reg.x + fw) / pw;
        reg.v2 = static_cast<float>(reg.y + fh) / ph;
    }
}

}  // namespace engine::skeleton
