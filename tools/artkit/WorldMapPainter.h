#pragma once
#include <string>
#include <vector>

#include "artkit/Image.h"
#include "artkit/MapPainter.h"
#include "artkit/Palette.h"

namespace kavart {

// One patch of an act's ground: the acts blend softly between their patches.
struct ActPatch {
    std::string act;  // spring, summer, autumn, winter
    Pt centre;
    double radius = 400;
};

struct Lake {
    Pt centre;
    double rx = 150, ry = 90;
};

// A box of the picture, y downward: left, top, width, height.
struct PictureBox {
    double x = 0, y = 0, w = 0, h = 0;
    bool meets(const PictureBox& other) const {
        return x < other.x + other.w && other.x < x + w && y < other.y + other.h && other.y < y + h;
    }
};

// One item of decor as the painter stands it: its foot, what it is, its scale, and the box its drawing
// (contact shadow and outline included) fills.
struct WorldMapDecor {
    enum class Kind { tuft, flowers, stone, tree };
    Pt foot;
    Kind kind = Kind::tuft;
    double size = 1;
    double draw = 0;  // the painter's pick of the kind, kept for drawing
    PictureBox box;
};

// The world map behind the level flags: y grows downward, in pixels. The roads between the flags are
// drawn by the game; `roads` only keeps the decor off them.
struct WorldMapDescription {
    int width = 2400, height = 1350;
    unsigned seed = 1;
    int quality = 88;
    std::vector<ActPatch> patches;
    std::vector<std::vector<Pt>> rivers;
    std::vector<Lake> lakes;
    std::vector<Pt> roads;  // the locations in order
    std::vector<Pt> flags;  // locations off the road (the bonus level's)
    // Parts of the picture the screen's fixed panels stand over at the edges the map scrolls to: decor
    // there would show half hidden behind a panel, so none stands in them.
    std::vector<PictureBox> kept;
};

// Whether the file's root is <worldmap>.
bool isWorldMapDescription(const std::string& path);
// <worldmap width= height= seed= quality=><patch act= x= y= r=/><river points="x,y x,y"/>
// <lake x= y= rx= ry=/><road points="x,y ..."/><flag x= y=/><keep x= y= w= h=/></worldmap>. Throws
// std::runtime_error when unreadable.
WorldMapDescription readWorldMapDescription(const std::string& path);

// The acts' grounds blended between their patches, rivers and lakes, each act's decor kept off the
// roads, the flags, the water and the kept boxes, and a soft vignette.
Surface paintWorldMap(const WorldMapDescription& map, const Palette& palette);

// The decor the painter stands on the map, in the order it draws it (reading order of the feet).
std::vector<WorldMapDecor> worldMapDecor(const WorldMapDescription& map);

// The act whose patch weighs most at the point.
std::string actAt(const WorldMapDescription& map, Pt point);

// The distance decor keeps from the line between two flags and from a flag's foot.
constexpr double kWorldRoadClearance = 34;
constexpr double kWorldFlagClearance = 70;
// A flag's picture with its stars and gem rises this far above its foot and spreads this far to each side;
// decor stays out from under it so that a tree never hides a star.
constexpr double kWorldFlagHeight = 140;
constexpr double kWorldFlagHalfWidth = 40;

// Whether the point lies in a river or a lake, or within `margin` of one.
bool inWater(const WorldMapDescription& map, Pt p, double margin);

}  // namespace kavart
