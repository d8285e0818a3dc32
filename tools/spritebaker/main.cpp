// Bakes SVG templates into sprite sheets (format-3 plist + PNG) and plain image files.
//   spritebaker --palette art/palette.xml --templates art/templates --out <Resources> manifest.xml...
// A manifest is a <sheet> (packed frames) or an <images> list (one file per image).
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "artkit/SheetManifest.h"

// Turns command-line arguments into a palette, one template library built on it and a list of
// manifests, then bakes the manifests in the order given. All of them share the library and the
// output directory. The first exception ends the run, so manifests after it are not baked. The
// exit code is 2 for incomplete arguments, 1 for a failed palette or bake and 0 otherwise.
int main(int argc, char** argv) {
    std::string palettePath, templatesDir, outDir;
    std::vector<std::string> manifests;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option counts only when a value follows it; as the last argument it drops into the
        // manifest list, as an unknown option does.
        if (a == "--palette" && i + 1 < argc)
            palettePath = argv[++i];
        else if (a == "--templates" && i + 1 < argc)
            templatesDir = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else
            manifests.push_back(a);
    }
    if (palettePath.empty() || templatesDir.empty() || outDir.empty() || manifests.empty()) {
        std::fprintf(stderr, "usage: spritebaker --palette FILE --templates DIR --out DIR manifest.xml...\n");
        return 2;
    }
    kavart::Palette palette;
    std::string error;
    if (!palette.load(palettePath, &error)) {
        std::fprintf(stderr, "spritebaker: %s\n", error.c_str());
        return 1;
    }
    kavart::TemplateLibrary templates(templatesDir, palette);
    try {
        for (const std::string& path : manifests) {
            pugi::xml_document doc;
            doc.load_file(path.c_str());
            // This parse only picks the baker; the chosen reader gets the path, not the document.
            // Without an images root the manifest is taken as a sheet.
            if (doc.child("images")) {
                kavart::bakeImages(kavart::readImageManifest(path), templates, outDir);
            } else {
                auto sheet = kavart::bakeSheet(kavart::readSheetManifest(path), templates, outDir);
                std::printf("spritebaker: %s %dx%d, %zu frames\n", path.c_str(), sheet.width, sheet.height,
                            sheet.frames.size());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spritebaker: %s\n", e.what());
        return 1;
    }
    return 0;
}
