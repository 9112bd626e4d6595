/*
 * Turns UTF-8 text into a bitmap of premultiplied white pixels whose alpha is glyph coverage. The
 * text is decoded to code points, split into paragraphs at newlines, wrapped into lines by
 * unhinted advance widths, then drawn glyph by glyph at a moving pen. Widths and pen positions are
 * in FreeType's 26.6 fixed point, where 64 units make one pixel. The face is shared through
 * FontLibrary and carries the current size, so the size must be set before anything is measured or
 * drawn.
 */
#include "engine/text/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/text/font_library.h"

namespace engine {
namespace {

constexpr int kMaxSide = static_cast<int>(Image::kMaxSide);
constexpr char32_t kReplacement = 0xFFFD;

// A bad byte becomes one U+FFFD and decoding restarts at the very next byte, so damage does not
// swallow valid text after it. As an example, E2 82 AC starts as 2, grows to 0x82 and ends as
// 0x20AC.
std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Smallest value allowed for each sequence length: C0 80 decodes to 0, below 0x80, and is
        // refused as an overlong form.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// A laid-out line: a range of code points and its advance width (26.6).
struct Line {
    std::vector<char32_t> chars;
    FT_Pos width = 0;
};

struct Layout {
    FT_Face face = nullptr;
    std::vector<Line> lines;
};

// Unhinted advance in 26.6: the same for every run of a font file.
FT_Pos advanceOf(FT_Face face, char32_t c) {
    if (c == '\t') c = ' ';
    if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return 0;
    // linearHoriAdvance is 16.16 fixed point; dropping 10 of its 16 fraction bits leaves 26.6.
    return static_cast<FT_Pos>(face->glyph->linearHoriAdvance >> 10);
}

// Fills each line greedily and breaks at the last space passed, or inside a word when there is
// none to use. With every advance 10 and maxWidth 50, "ab cd ef" stops at "e", goes back to the
// space before it and yields "ab cd" and "ef". A maxWidth of 0 turns wrapping off, and an empty
// paragraph still yields one empty line, so blank lines keep their height.
void breakParagraph(FT_Face face, const std::vector<char32_t>& p, FT_Pos maxWidth, std::vector<Line>& out) {
    std::vector<FT_Pos> adv(p.size());
    for (size_t k = 0; k < p.size(); ++k) adv[k] = advanceOf(face, p[k]);
    auto push = [&](size_t from, size_t to) {
        Line line;
        line.chars.assign(p.begin() + static_cast<long>(from), p.begin() + static_cast<long>(to));
        for (size_t k = from; k < to; ++k) line.width += adv[k];
        out.push_back(std::move(line));
    };
    if (maxWidth <= 0 || p.empty()) {
        push(0, p.size());
        return;
    }
    size_t i = 0;
    const size_t n = p.size();
    while (i < n) {
        const size_t start = i;
        FT_Pos w = 0;
        size_t lastSpace = SIZE_MAX;
        size_t j = start;
        while (j < n) {
            // Spaces may run past the limit, since those at a break are trimmed. `j > start` lets
            // one glyph through even when it is wider than the line, so the outer loop always
            // advances.
            if (isSpace(p[j])) {
                lastSpace = j;
            } else if (w + adv[j] > maxWidth && j > start) {
                break;
            }
            w += adv[j];
            ++j;
        }
        if (j == n) {
            push(start, n);
            break;
        }
        size_t end = j, next = j;
        if (lastSpace != SIZE_MAX && lastSpace > start) {
            end = lastSpace;
            next = lastSpace + 1;
        }
        while (end > start && isSpace(p[end - 1])) --end;
        push(start, end);
        while (next < n && isSpace(p[next])) ++next;
        i = next;
    }
}

TextBitmap blank() {
    TextBitmap b;
    b.width = 2;
    b.height = 2;
    b.pixels.assign(2 * 2 * 4, 0);
    return b;
}

// Rounds up to whole pixels: 64 units give 1, 65 give 2.
int ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

void drawGlyph(FT_Face face, char32_t c, FT_Pos penX, int baseline, TextBitmap& b) {
    if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot g = face->glyph;
    // The pen splits into whole pixels and a fraction: at 100 the outline shifts by 36/64 here and
    // the bitmap is placed one whole pixel along below. The shift must come before rendering,
    // which fixes the coverage.
    if (g->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Translate(&g->outline, penX & 63, 0);
    if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = g->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer) return;
    const int left = static_cast<int>(penX >> 6) + g->bitmap_left;
    const int top = baseline - g->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= b.height) continue;
        const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
            const int x = left + static_cast<int>(col);
            if (x < 0 || x >= b.width || src[col] == 0) continue;
            uint8_t* px = &b.pixels[(static_cast<size_t>(y) * b.width + x) * 4];
            // Neighbouring glyphs may overlap: coverage adds up, capped.
            const int a = std::min(255, px[3] + src[col]);
            px[0] = px[1] = px[2] = px[3] = static_cast<uint8_t>(a);
        }
    }
}

}  // namespace

TextBitmap rasterizeText(std::string_view utf8, const TextDefinition& def) {
    if (utf8.empty()) return blank();
    FontLibrary& lib = FontLibrary::instance();
    auto face = static_cast<FT_Face>(lib.face(lib.resolve(def.fontName)));
    if (!face) return blank();

    // NaN is replaced before the clamp, which would let it through. At 72 dpi a point is a pixel,
    // so a size of 24 is set as 1536.
    const float size = std::clamp(std::isfinite(def.fontSize) ? def.fontSize : 1.0f, 1.0f, 1024.0f);
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72) != 0)
        return blank();

    // A dimension that is zero, negative or not finite makes the block fit the text on that axis;
    // for the width it also turns wrapping off.
    const float dimW = std::isfinite(def.dimensions.width) ? def.dimensions.width : 0;
    const float dimH = std::isfinite(def.dimensions.height) ? def.dimensions.height : 0;
    const FT_Pos maxWidth = dimW > 0 ? static_cast<FT_Pos>(std::lround(std::min(dimW, 1e6f) * 64)) : 0;

    std::vector<Line> lines;
    std::vector<char32_t> paragraph;
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == '\r') continue;
        if (c == '\n') {
            breakParagraph(face, paragraph, maxWidth, lines);
            paragraph.clear();
        } else {
            paragraph.push_back(c);
        }
    }
    // What follows the last newline is a paragraph too, so "a\n" makes two lines, the second
    // empty.
    breakParagraph(face, paragraph, maxWidth, lines);

    const FT_Size_Metrics& m = face->size->metrics;
    const int lineHeight = std::max(1, ceil26(m.height));
    const int ascent = ceil26(m.ascender);
    int textWidth = 1;
    for (const Line& l : lines) textWidth = std::max(textWidth, ceil26(l.width));
    const long textHeight = static_cast<long>(lines.size()) * lineHeight;

    TextBitmap b;
    b.width = dimW > 0 ? static_cast<int>(std::ceil(std::min(dimW, 1e6f))) : textWidth;
    b.height = dimH > 0 ? static_cast<int>(std::ceil(std::min(dimH, 1e6f)))
                        : static_cast<int>(std::min<long>(textHeight, 1 << 20));
    if (b.width > kMaxSide || b.height > kMaxSide) {
        log("Label: text block %d x %d cut to %d x %d", b.width, b.height, std::min(b.width, kMaxSide),
            std::min(b.height, kMaxSide));
        b.width = std::min(b.width, kMaxSide);
        b.height = std::min(b.height, kMaxSide);
    }
    b.width = std::max(b.width, 1);
    b.height = std::max(b.height, 1);
    b.pixels.assign(static_cast<size_t>(b.width) * b.height * 4, 0);

    long top = 0;
    // Three lines of 20 in a block of 100 start at 20 when centred and at 40 when bottom-aligned.
    // Text taller than the block gives a negative top, so centring cuts both ends and bottom
    // alignment cuts the first lines.
    if (def.vAlign == TextVAlignment::Center) top = (b.height - textHeight) / 2;
    if (def.vAlign == TextVAlignment::Bottom) top = b.height - textHeight;

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        std::string text;
        for (char32_t c : line.chars) appendUtf8(text, c);
        // Recorded before the visibility test, so the returned lines include those that fall
        // outside the bitmap.
        b.lines.push_back(std::move(text));

        const long baseline = top + static_cast<long>(li) * lineHeight + ascent;
        if (baseline - ascent >= b.height || baseline + lineHeight < 0) continue;
        int x0 = 0;
        const int lw = ceil26(line.width);
        if (def.hAlign == TextHAlignment::Center) x0 = std::max(0, (b.width - lw) / 2);
        if (def.hAlign == TextHAlignment::Right) x0 = std::max(0, b.width - lw);
        FT_Pos pen = static_cast<FT_Pos>(x0) * 64;
        for (char32_t c : line.chars) {
            if (!isSpace(c)) drawGlyph(face, c, pen, static_cast<int>(baseline), b);
            pen += advanceOf(face, c);
            if ((pen >> 6) > b.width) break;
        }
    }
    return b;
}

}  // namespace engine
