// Paints a battle background from a level's routes and tower places (see artkit/MapPainter.h), or the
// world map from a <worldmap> description (artkit/WorldMapPainter.h):
//   mappainter --palette art/palette.xml --out images/maps/map1.jpg description.xml
// A .png output path gives a lossless copy for looking at.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "artkit/MapPainter.h"
#include "artkit/WorldMapPainter.h"

int main(int argc, char** argv) {
    std::string palettePath, out, desc;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--palette" && i + 1 < argc)
            palettePath = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else
            desc = a;
    }
    if (palettePath.empty() || out.empty() || desc.empty()) {
        std::fprintf(stderr, "usage: mappainter --palette FILE --out FILE.jpg description.xml\n");
        return 2;
    }
    try {
        kavart::Palette pal;
        std::string error;
        if (!pal.load(palettePath, &error)) throw std::runtime_error(error);
        kavart::Surface img;
        int quality = 88;
        if (kavart::isWorldMapDescription(desc)) {
            kavart::WorldMapDescription map = kavart::readWorldMapDescription(desc);
            img = kavart::paintWorldMap(map, pal);
            quality = map.quality;
        } else {
            kavart::MapDescription map = kavart::readMapDescription(desc);
            img = kavart::paintMap(map, pal);
            quality = map.quality;
        }
        bool ok = out.ends_with(".png") ? kavart::writePng(img, out) : kavart::writeJpeg(img, out, quality);
        if (!ok) throw std::runtime_error("cannot write [" + out + "]");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mappainter: %s\n", e.what());
        return 1;
    }
    return 0;
}
