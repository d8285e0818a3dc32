// Renders one of the game's bitmap fonts for one language: <out>.fnt and its page <name>_<lang>_0.png.
//   fontmaker --manifest art/fonts.xml --palette art/palette.xml --templates art/templates
//             --font-dir /usr/share/fonts/truetype/dejavu --font ui26 --lang en --out
//             <Resources>/fonts/ui26.fnt
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "artkit/FontManifest.h"

int main(int argc, char** argv) {
    std::string manifestPath, palettePath, templatesDir, fontDir, fontName, lang, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--manifest")
            manifestPath = v;
        else if (a == "--palette")
            palettePath = v;
        else if (a == "--templates")
            templatesDir = v;
        else if (a == "--font-dir")
            fontDir = v;
        else if (a == "--font")
            fontName = v;
        else if (a == "--lang")
            lang = v;
        else if (a == "--out")
            out = v;
    }
    if (manifestPath.empty() || palettePath.empty() || templatesDir.empty() || fontDir.empty() ||
        fontName.empty() || lang.empty() || out.empty()) {
        std::fprintf(stderr,
                     "usage: fontmaker --manifest F --palette F --templates D --font-dir D --font NAME "
                     "--lang L --out F.fnt\n");
        return 2;
    }
    try {
        kavart::Palette palette;
        std::string error;
        if (!palette.load(palettePath, &error)) throw std::runtime_error(error);
        kavart::FontManifest manifest = kavart::readFontManifest(manifestPath, palette);
        const kavart::FontEntry* entry = manifest.find(fontName);
        if (!entry) throw std::runtime_error("no font [" + fontName + "] in " + manifestPath);
        auto cs = manifest.charsets.find(lang);
        if (cs == manifest.charsets.end()) throw std::runtime_error("no charset [" + lang + "]");
        kavart::FontStyle style = entry->style;
        style.ttfPath = fontDir + "/" + style.ttfPath;
        kavart::TemplateLibrary templates(templatesDir, palette);
        const std::string pageName = fontName + "_" + lang + "_0.png";
        kavart::BitmapFont font =
            kavart::makeBitmapFont(style, cs->second, manifest.icons, templates, pageName);
        auto dir = std::filesystem::path(out).parent_path();
        if (!kavart::writePng(font.page, (dir / pageName).string()))
            throw std::runtime_error("cannot write page");
        std::ofstream fnt(out, std::ios::binary);
        fnt << kavart::formatFnt(font);
        if (!fnt) throw std::runtime_error("cannot write [" + out + "]");
        std::printf("fontmaker: %s %s: %zu glyphs, %zu kernings, page %dx%d\n", fontName.c_str(),
                    lang.c_str(), font.glyphs.size(), font.kernings.size(), font.scaleW, font.scaleH);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontmaker: %s\n", e.what());
        return 1;
    }
    return 0;
}
