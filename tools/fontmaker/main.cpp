// Renders a TrueType font into an AngelCode text .fnt and one PNG page beside it.
//
// The game's fonts, from the font table (page <name>_<lang>_0.png, currency glyphs from the icons):
//   fontmaker --manifest art/fonts.xml --palette art/palette.xml --templates art/templates
//             --font-dir /usr/share/fonts/truetype/dejavu --font ui26 --lang en --out
//             <Resources>/fonts/ui26.fnt
// Any font, size and character set (page <stem>_0.png):
//   fontmaker --ttf DejaVuSans.ttf --size 32 --chars 0x20-0x7E,0x410-0x44F [--fill #FFFFFF]
//             [--outline 2 --outline-color #2B2233] [--shadow 2,2] --out big.fnt
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "artkit/FontManifest.h"

namespace {

// An unknown name throws, and the handler in main turns that into a message and exit code 1. A
// palette has to be loaded beforehand for its names to resolve.
kavart::Rgb colourArg(const std::string& colourName, const kavart::Palette& palette) {
    auto rgb = palette.resolve(colourName);
    if (!rgb) throw std::runtime_error("unknown colour [" + colourName + "]");
    return *rgb;
}

// Returns the exit code for a bad command line, so main can print the help and leave in one
// statement.
int usage() {
    std::fprintf(
        stderr,
        "usage: fontmaker --manifest F --palette F --templates D --font-dir D --font NAME --lang L --out "
        "F.fnt\n"
        "       fontmaker --ttf F.ttf --size N --chars RANGES [--fill C] [--outline W] [--outline-color C]\n"
        "                 [--shadow DX,DY] [--palette F] --out F.fnt\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Every option takes a value, so the words are read in pairs; a repeated option keeps its last
    // value.
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    // An option that was not given reads as an empty string, so the checks below treat a missing
    // value and an empty one alike.
    auto arg = [&](const char* key) {
        auto it = args.find(key);
        return it == args.end() ? std::string() : it->second;
    };
    const std::string out = arg("--out");
    // The presence of --ttf alone picks the mode: a font described on the command line, or one
    // looked up in the manifest.
    const bool direct = !arg("--ttf").empty();
    if (out.empty() ||
        (direct ? arg("--size").empty() || arg("--chars").empty()
                : arg("--manifest").empty() || arg("--palette").empty() || arg("--templates").empty() ||
                      arg("--font-dir").empty() || arg("--font").empty() || arg("--lang").empty()))
        return usage();
    // Number parsing, colour lookup and file errors all report by throwing, so one handler at the
    // end covers both modes.
    try {
        kavart::Palette palette;
        std::string error;
        // Loaded before either branch, since both resolve colours with it. The direct mode can do
        // without one.
        if (!arg("--palette").empty() && !palette.load(arg("--palette"), &error))
            throw std::runtime_error(error);
        kavart::FontStyle style;
        std::vector<uint32_t> chars;
        std::vector<kavart::IconGlyph> icons;
        std::string pageName, label;
        if (direct) {
            style.ttfPath = arg("--ttf");
            style.size = std::stoi(arg("--size"));
            chars = kavart::parseCharRanges(arg("--chars"));
            if (!arg("--fill").empty()) style.fill = colourArg(arg("--fill"), palette);
            if (!arg("--outline").empty()) style.outline = std::stod(arg("--outline"));
            if (!arg("--outline-color").empty())
                style.outlineColour = colourArg(arg("--outline-color"), palette);
            // When the text holds one number only, the vertical shift keeps the style's default.
            if (!arg("--shadow").empty())
                std::sscanf(arg("--shadow").c_str(), "%d,%d", &style.shadowX, &style.shadowY);
            // The page takes its name from the output file: big.fnt gives big_0.png.
            pageName = std::filesystem::path(out).stem().string() + "_0.png";
            label = style.ttfPath;
        } else {
            kavart::FontManifest manifest = kavart::readFontManifest(arg("--manifest"), palette);
            const kavart::FontEntry* entry = manifest.find(arg("--font"));
            if (!entry) throw std::runtime_error("no font [" + arg("--font") + "] in " + arg("--manifest"));
            auto cs = manifest.charsets.find(arg("--lang"));
            if (cs == manifest.charsets.end()) throw std::runtime_error("no charset [" + arg("--lang") + "]");
            // A copy, so the font folder can be put before the path without touching the
            // manifest's entry.
            style = entry->style;
            style.ttfPath = arg("--font-dir") + "/" + style.ttfPath;
            chars = cs->second;
            icons = manifest.icons;
            // For --font ui26 and --lang en this is ui26_en_0.png; the language in the name keeps
            // the pages of one font's languages apart.
            pageName = arg("--font") + "_" + arg("--lang") + "_0.png";
            label = arg("--font") + " " + arg("--lang");
        }
        // In direct mode the folder is empty, and so is the list of icons drawn from it.
        kavart::TemplateLibrary templates(arg("--templates"), palette);
        kavart::BitmapFont font = kavart::makeBitmapFont(style, chars, icons, templates, pageName);
        // The page goes into the folder of the .fnt, which is given the page's bare name without a
        // folder. A plain output name has an empty parent, and the page then lands in the current
        // directory.
        auto dir = std::filesystem::path(out).parent_path();
        if (!kavart::writePng(font.page, (dir / pageName).string()))
            throw std::runtime_error("cannot write page");
        // The .fnt is written after the page, so a page that fails does not leave a new .fnt
        // pointing at it. Binary mode keeps the line ends as they were formatted.
        std::ofstream fnt(out, std::ios::binary);
        fnt << kavart::formatFnt(font);
        // One test after the write also catches a file that could not be opened, because a failed
        // stream stays failed.
        if (!fnt) throw std::runtime_error("cannot write [" + out + "]");
        std::printf("fontmaker: %s: %zu glyphs, %zu kernings, page %dx%d\n", label.c_str(),
                    font.glyphs.size(), font.kernings.size(), font.scaleW, font.scaleH);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fontmaker: %s\n", e.what());
        return 1;
    }
    return 0;
}
