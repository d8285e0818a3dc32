/*
 * Turns a TrueType font and a set of icon templates into a one-page bitmap font with its text
 * description. FontFace opens the font through FreeType and cairo; makeBitmapFont draws each
 * character or icon into its own small surface, packs the surfaces into a page and records metrics
 * and kerning. Positions on the page are known only after packing, so finished images wait in a
 * list until then. formatFnt writes the result as text, and parseCharRanges produces the kind of
 * code point list that makeBitmapFont takes.
 */
#include "artkit/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <stdexcept>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "artkit/MaxRects.h"

namespace kavart {
namespace {

// Owns the FreeType face and the cairo font made from it.
class FontFace {
public:
    FontFace(const std::string& path, int size) {
        if (FT_Init_FreeType(&lib_)) throw std::runtime_error("cannot start FreeType");
        if (FT_New_Face(lib_, path.c_str(), 0, &face_)) {
            // The destructor does not run when a constructor throws, so the library has to be
            // released by hand here.
            FT_Done_FreeType(lib_);
            throw std::runtime_error("cannot read font [" + path + "]");
        }
        cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
        cairo_matrix_t fm, ctm;
        // Scaling by size with an identity device matrix makes one em equal size pixels, so the
        // extents below come out in pixels.
        cairo_matrix_init_scale(&fm, size, size);
        cairo_matrix_init_identity(&ctm);
        cairo_font_options_t* opt = cairo_font_options_create();
        cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
        scaled_ = cairo_scaled_font_create(cairoFace_, &fm, &ctm, opt);
        cairo_font_options_destroy(opt);
        size_ = size;
    }
    // Cairo was handed face_ without owning it, so the cairo objects are released first, then the
    // face, then the library it came from.
    ~FontFace() {
        cairo_scaled_font_destroy(scaled_);
        cairo_font_face_destroy(cairoFace_);
        FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    // A copy would release the same four handles a second time.
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Gives 0 when the font has no glyph for the code point; makeBitmapFont relies on that to
    // detect a missing character.
    unsigned long index(uint32_t cp) const { return FT_Get_Char_Index(face_, cp); }
    cairo_text_extents_t extents(unsigned long glyph) const {
        cairo_glyph_t g{glyph, 0, 0};
        cairo_text_extents_t te;
        cairo_scaled_font_glyph_extents(scaled_, &g, 1, &te);
        return te;
    }
    cairo_font_extents_t fontExtents() const {
        cairo_font_extents_t fe;
        cairo_scaled_font_extents(scaled_, &fe);
        return fe;
    }
    // Unscaled kerning comes in font units and needs no pixel size set on the face. At size 20
    // with 2048 units per em, -150 units are -1.46 pixels and round to -1, while -20 units round
    // to 0. A font without a kerning table, or a failed lookup, also gives 0.
    int kerning(unsigned long left, unsigned long right) const {
        if (!FT_HAS_KERNING(face_)) return 0;
        FT_Vector k;
        if (FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &k)) return 0;
        return static_cast<int>(std::lround(static_cast<double>(k.x) * size_ / face_->units_per_EM));
    }
    std::string name() const {
        std::string n = face_->family_name ? face_->family_name : "";
        if (face_->style_name && std::string(face_->style_name) != "Book")
            n += std::string(" ") + face_->style_name;
        return n;
    }
    bool bold() const { return (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0; }
    cairo_scaled_font_t* scaled() const { return scaled_; }

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* cairoFace_ = nullptr;
    cairo_scaled_font_t* scaled_ = nullptr;
    int size_ = 0;
};

void setColour(cairo_t* cr, const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

// A glyph waiting for its place on the page: x and y stay 0 until packing, and image stays empty
// for a blank such as the space.
struct Pending {
    BitmapGlyph glyph;
    Surface image;
};

}  // namespace

BitmapFont makeBitmapFont(const FontStyle& style, const std::vector<uint32_t>& chars,
                          const std::vector<IconGlyph>& icons, TemplateLibrary& templates,
                          const std::string& pageFile, int maxPage) {
    FontFace face(style.ttfPath, style.size);
    const cairo_font_extents_t fe = face.fontExtents();
    BitmapFont font;
    font.face = face.name();
    font.size = style.size;
    font.bold = face.bold();
    font.outline = static_cast<int>(std::lround(style.outline));
    font.base = static_cast<int>(std::lround(fe.ascent));
    font.lineHeight = static_cast<int>(std::lround(fe.height));
    font.pageFile = pageFile;

    const double pad = style.outline + 1.0;  // room for the stroke and antialiasing
    // The stroke widens a glyph by the outline on both sides, but the advance grows by it once, so
    // the outlines of neighbours share that space.
    const int extraAdvance = font.outline;
    const double capHeight = face.extents(face.index('H')).height;

    // The set merges duplicates and fixes the order by code point, whatever order the caller used.
    // An icon replaces a font character with the same id, and the last icon given for an id wins.
    std::set<uint32_t> wanted(chars.begin(), chars.end());
    std::map<uint32_t, std::string> iconOf;
    for (const IconGlyph& ig : icons) {
        iconOf[ig.id] = ig.svg;
        wanted.insert(ig.id);
    }

    std::vector<Pending> pending;
    for (uint32_t cp : wanted) {
        Pending p;
        p.glyph.id = cp;
        if (auto it = iconOf.find(cp); it != iconOf.end()) {
            // An icon as tall as the capitals and a little more, centred on them.
            int s = static_cast<int>(std::lround(capHeight * 1.25 + style.outline));
            p.image =
                templates.render(it->second, s, s, {{"w", std::to_string(s)}, {"h", std::to_string(s)}});
            p.glyph.width = p.glyph.height = s;
            p.glyph.xoffset = 1;
            // The centre of the capitals lies capHeight / 2 above the baseline, and the icon's top
            // another s / 2 higher. With base 20, capHeight 16 and s 21, 18.5 rounds to 19 and the
            // offset is 1.
            p.glyph.yoffset = font.base - static_cast<int>(std::lround(capHeight / 2.0 + s / 2.0));
            p.glyph.xadvance = s + 2 + extraAdvance;
            pending.push_back(std::move(p));
            continue;
        }
        unsigned long gi = face.index(cp);
        if (gi == 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", cp);
            throw std::runtime_error(std::string("font lacks ") + hex);
        }
        const cairo_text_extents_t te = face.extents(gi);
        p.glyph.xadvance = static_cast<int>(std::lround(te.x_advance)) + extraAdvance;
        if (te.width <= 0 || te.height <= 0) {  // blank: space
            p.glyph.yoffset = font.base;
            pending.push_back(std::move(p));
            continue;
        }
        // The box is rounded outwards so that no fraction of a pixel is cut off, and a shadow
        // extends it only on the side it falls to. With bearing 1, width 10, outline 1 and shadowX
        // 2, x0 is -1 and x1 is 15, which makes 16 pixels.
        const int x0 = static_cast<int>(std::floor(te.x_bearing - pad + std::min(0, style.shadowX)));
        const int y0 = static_cast<int>(std::floor(te.y_bearing - pad + std::min(0, style.shadowY)));
        const int x1 =
            static_cast<int>(std::ceil(te.x_bearing + te.width + pad + std::max(0, style.shadowX)));
        const int y1 =
            static_cast<int>(std::ceil(te.y_bearing + te.height + pad + std::max(0, style.shadowY)));
        p.glyph.width = x1 - x0;
        p.glyph.height = y1 - y0;
        p.glyph.xoffset = x0;
        // y0 counts from the baseline and is negative above it, while yoffset counts from the top
        // of the line: base 20 and y0 -16 give 4.
        p.glyph.yoffset = font.base + y0;
        p.image = makeSurface(p.glyph.width, p.glyph.height);

        cairo_t* cr = cairo_create(p.image.get());
        cairo_set_scaled_font(cr, face.scaled());
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Moving the origin by -x0 and -y0 puts the corner of the box at pixel 0,0 of the image.
        cairo_glyph_t g{gi, static_cast<double>(-x0), static_cast<double>(-y0)};
        auto outlinedPath = [&](double dx, double dy) {
            cairo_glyph_t moved{gi, g.x + dx, g.y + dy};
            cairo_new_path(cr);
            cairo_glyph_path(cr, &moved, 1);
        };
        if (style.shadowX != 0 || style.shadowY != 0) {
            // The shadow is the whole outlined glyph, pushed down-right and drawn in one alpha.
            cairo_push_group(cr);
            // Stroke and fill overlap, and drawn directly at alpha 0.6 they would add up to 1 -
            // 0.4 × 0.4 = 0.84 there. Both go opaque into the group, and the alpha is applied once
            // when it is painted.
            outlinedPath(style.shadowX, style.shadowY);
            setColour(cr, style.shadowColour, 1.0);
            if (style.outline > 0) {
                cairo_set_line_width(cr, style.outline * 2);
                cairo_stroke_preserve(cr);
            }
            cairo_fill(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, style.shadowAlpha);
        }
        if (style.outline > 0) {
            outlinedPath(0, 0);
            setColour(cr, style.outlineColour, 1.0);
            // A stroke is centred on the glyph's edge, so half of it falls inside. Twice the width
            // leaves the full outline outside, and the fill drawn afterwards covers the inner
            // half.
            cairo_set_line_width(cr, style.outline * 2);
            cairo_stroke(cr);
        }
        outlinedPath(0, 0);
        setColour(cr, style.fill, 1.0);
        cairo_fill(cr);
        cairo_destroy(cr);
        // Cairo asks for a flush before a surface's pixels are accessed directly, so drawing is
        // completed before the image is stored for copying.
        cairo_surface_flush(p.image.get());
        pending.push_back(std::move(p));
    }

    // One size per pending entry, in the same order, because the placing loop pairs rects[i] with
    // pending[i]. A blank takes a 1 by 1 place, though its glyph record keeps width and height 0.
    std::vector<std::pair<int, int>> sizes;
    for (const Pending& p : pending)
        sizes.emplace_back(std::max(p.glyph.width, 1), std::max(p.glyph.height, 1));
    auto layout = packSheet(sizes, 2, maxPage);
    // There is no second page to spill over to: glyphs keep page 0, and formatFnt writes pages=1.
    if (!layout) throw std::runtime_error("glyphs do not fit a page of " + std::to_string(maxPage));
    font.scaleW = layout->width;
    font.scaleH = layout->height;
    font.page = makeSurface(layout->width, layout->height);
    for (size_t i = 0; i < pending.size(); ++i) {
        Pending& p = pending[i];
        p.glyph.x = layout->rects[i].x;
        p.glyph.y = layout->rects[i].y;
        if (p.image) blit(font.page, p.image, p.glyph.x, p.glyph.y);
        font.glyphs[p.glyph.id] = p.glyph;
    }

    // Kerning between the font's own glyphs; the icons keep their plain advance.
    for (uint32_t a : wanted) {
        if (iconOf.count(a)) continue;
        for (uint32_t b : wanted) {
            if (iconOf.count(b)) continue;
            if (int k = face.kerning(face.index(a), face.index(b)); k != 0) font.kernings[{a, b}] = k;
        }
    }
    return font;
}

std::string formatFnt(const BitmapFont& f) {
    std::ostringstream o;
    o << "info face=\"" << f.face << "\" size=" << f.size << " bold=" << (f.bold ? 1 : 0)
      << " italic=0 charset=\"\" unicode=1 stretchH=100"
      << " smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline=" << f.outline << "\n";
    o << "common lineHeight=" << f.lineHeight << " base=" << f.base << " scaleW=" << f.scaleW
      << " scaleH=" << f.scaleH << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    o << "page id=0 file=\"" << f.pageFile << "\"\n";
    o << "chars count=" << f.glyphs.size() << "\n";
    // The map yields glyphs in ascending code point order, so the same font gives the same text.
    for (const auto& [id, g] : f.glyphs) {
        o << "char id=" << id << " x=" << g.x << " y=" << g.y << " width=" << g.width
          << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
          << " xadvance=" << g.xadvance << " page=" << g.page << " chnl=15\n";
    }
    // The kernings block is left out altogether when there are no pairs.
    if (!f.kernings.empty()) {
        o << "kernings count=" << f.kernings.size() << "\n";
        for (const auto& [pair, amount] : f.kernings)
            o << "kerning first=" << pair.first << " second=" << pair.second << " amount=" << amount << "\n";
    }
    return o.str();
}

// Numbers are read with base 0, so 0x marks hexadecimal, a leading 0 octal and the rest decimal.
// Both ends of a range are included: "0x20-0x7E,0xD7" gives 95 + 1 = 96 code points. Empty items
// are skipped, a range whose end is below its start adds nothing, and text that is no number makes
// std::stoul throw. Duplicates stay in the list.
std::vector<uint32_t> parseCharRanges(const std::string& text) {
    std::vector<uint32_t> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        if (item.empty()) continue;
        auto dash = item.find('-');
        uint32_t a = static_cast<uint32_t>(std::stoul(item.substr(0, dash), nullptr, 0));
        uint32_t b = dash == std::string::npos
                         ? a
                         : static_cast<uint32_t>(std::stoul(item.substr(dash + 1), nullptr, 0));
        for (uint32_t c = a; c <= b; ++c)
            out.push_back(c);
    }
    return out;
}

}  // namespace kavart
