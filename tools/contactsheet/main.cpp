// Writes one PNG per sprite sheet showing every frame on a checkerboard with its name under it,
// for a person to look at.
//   contactsheet --font DejaVuSans.ttf --out DIR sheet.plist...
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "artkit/Image.h"
#include "artkit/SheetPlist.h"

namespace {

// Turns each sprite sheet named on the command line into one labelled picture. main parses the
// arguments, opens the font once and hands the same cairo face to makeContactSheet for each plist
// in turn. makeContactSheet works in two passes: the first sorts the frames with naturalLess and
// lays them out in rows, which settles the picture's height, and the second draws each placed
// frame over checker with its label. The sizes here are in pixels and serve both passes, so the
// room a cell reserves matches what is drawn in it.
constexpr int kMaxWidth = 1400;
constexpr int kLabel = 14;
constexpr int kGap = 8;
constexpr int kMinCell = 100;

// "walk2" before "walk10": runs of digits compare by value.
bool naturalLess(const std::string& a, const std::string& b) {
    // i and j advance separately because runs of equal value can differ in length, as "02" and
    // "2". The casts to unsigned char matter: std::isdigit is undefined for most negative char
    // values.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie])))
                ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je])))
                ++je;
            unsigned long na = std::stoul(a.substr(i, ie - i)), nb = std::stoul(b.substr(j, je - j));
            if (na != nb) return na < nb;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, so the one with nothing left sorts first: "walk" before
    // "walk2".
    return a.size() - i < b.size() - j;
}

void checker(cairo_t* cr, int x, int y, int w, int h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // Squares are counted from the box's own corner, so the pattern starts light at each frame's
    // top left. The clip cuts the last squares when w or h is not a multiple of 8.
    for (int cy = y; cy < y + h; cy += 8)
        for (int cx = x; cx < x + w; cx += 8) {
            bool dark = ((cx - x) / 8 + (cy - y) / 8) % 2;
            cairo_set_source_rgb(cr, dark ? 0.62 : 0.78, dark ? 0.62 : 0.78, dark ? 0.66 : 0.82);
            cairo_rectangle(cr, cx, cy, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

bool makeContactSheet(const std::string& plistPath, const std::string& outDir, cairo_font_face_t* font) {
    auto sheet = kavart::readSheetPlist(plistPath);
    if (!sheet) {
        std::fprintf(stderr, "contactsheet: cannot read [%s]\n", plistPath.c_str());
        return false;
    }
    // The texture's name is taken relative to the plist's folder, not the working directory.
    auto texPath = std::filesystem::path(plistPath).parent_path() / sheet->textureFileName;
    kavart::Surface tex = kavart::readPng(texPath.string());
    if (!tex) {
        std::fprintf(stderr, "contactsheet: cannot read [%s]\n", texPath.string().c_str());
        return false;
    }
    struct Cell {
        std::string name;
        kavart::RectI src;
        double scale;
        int x, y, w, h;
    };
    std::vector<Cell> cells;
    std::vector<std::pair<std::string, kavart::RectI>> ordered(sheet->frames.begin(), sheet->frames.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return naturalLess(a.first, b.first); });
    int x = kGap, y = kGap + 24, rowH = 0;
    for (const auto& [name, r] : ordered) {
        // Brings the longer side down to 360 and never enlarges: 720x360 gets the scale 0.5 and
        // becomes 360x180.
        double scale = std::min(1.0, 360.0 / std::max(r.w, r.h));
        if (std::max(r.w, r.h) < 24) scale = 2.0;  // tiny frames are shown doubled
        int w = std::max(kMinCell, static_cast<int>(r.w * scale)), h = static_cast<int>(r.h * scale) + kLabel;
        // Wraps before a cell would pass the right margin: cells 100 wide start at 8, 116 and so
        // on up to 1196, and a thirteenth would need 1412. The x > kGap test keeps a row's first
        // cell from wrapping and leaving an empty row.
        if (x + w + kGap > kMaxWidth && x > kGap) {
            x = kGap;
            y += rowH + kGap;
            rowH = 0;
        }
        cells.push_back({name, r, scale, x, y, w, h});
        x += w + kGap;
        rowH = std::max(rowH, h);
    }
    // rowH still holds the last row, which no wrap has added to y. A sheet without frames gives
    // 40, room for the title alone.
    int width = kMaxWidth, height = y + rowH + kGap;
    kavart::Surface out = kavart::makeSurface(width, height);
    cairo_t* cr = cairo_create(out.get());
    cairo_set_source_rgb(cr, 0.17, 0.13, 0.2);
    cairo_paint(cr);
    cairo_set_font_face(cr, font);
    cairo_set_font_size(cr, 16);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, kGap, 18);
    std::string title = std::filesystem::path(plistPath).filename().string() + "  " +
                        std::to_string(sheet->width) + "x" + std::to_string(sheet->height) + "  " +
                        std::to_string(sheet->frames.size()) + " frames";
    cairo_show_text(cr, title.c_str());
    cairo_set_font_size(cr, 10);
    for (const Cell& c : cells) {
        int iw = static_cast<int>(c.src.w * c.scale), ih = static_cast<int>(c.src.h * c.scale);
        int ix = c.x + (c.w - iw) / 2;
        checker(cr, ix, c.y, iw, ih);
        cairo_save(cr);
        cairo_rectangle(cr, ix, c.y, iw, ih);
        cairo_clip(cr);
        cairo_translate(cr, ix, c.y);
        cairo_scale(cr, c.scale, c.scale);
        // After the translate and scale this offset is in source pixels. It brings the frame's
        // corner to the cell's origin, and the clip hides its neighbours in the texture.
        cairo_set_source_surface(cr, tex.get(), -c.src.x, -c.src.y);
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 c.scale > 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        std::string label = c.name + " " + std::to_string(c.src.w) + "x" + std::to_string(c.src.h);
        cairo_save(cr);
        cairo_rectangle(cr, c.x, c.y + ih, c.w, kLabel);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.95, 0.94, 0.9);
        cairo_move_to(cr, c.x, c.y + ih + 11);
        cairo_show_text(cr, label.c_str());
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    auto outPath =
        std::filesystem::path(outDir) / (std::filesystem::path(plistPath).stem().string() + ".png");
    if (!kavart::writePng(out, outPath.string())) return false;
    std::printf("contactsheet: %s\n", outPath.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string fontPath, outDir;
    std::vector<std::string> plists;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--font" && i + 1 < argc)
            fontPath = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else
            plists.push_back(a);
    }
    if (fontPath.empty() || outDir.empty() || plists.empty()) {
        std::fprintf(stderr, "usage: contactsheet --font FILE.ttf --out DIR sheet.plist...\n");
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, fontPath.c_str(), 0, &face)) {
        std::fprintf(stderr, "contactsheet: cannot read font [%s]\n", fontPath.c_str());
        return 1;
    }
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
    bool ok = true;
    // The call stands left of && so that it runs even after an earlier sheet has failed; one
    // failure still makes the exit status 1.
    for (const std::string& p : plists)
        ok = makeContactSheet(p, outDir, font) && ok;
    cairo_font_face_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok ? 0 : 1;
}
