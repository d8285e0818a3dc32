#pragma once
#include <string>
#include <vector>

#include "artkit/Image.h"
#include "artkit/Palette.h"
#include "artkit/SheetPlist.h"
#include "artkit/Template.h"

namespace kavart {

// One frame of a sheet manifest after its sequences are expanded.
struct FrameJob {
    std::string name;  // frame name in the sheet
    std::string svg;   // template path, relative to the templates folder
    int width = 0, height = 0;
    TemplateValues values;  // w, h, i, n, t and the manifest's own
    bool grey = false;      // disabled twin
    int ninePiece = -1;     // 0..8: which piece of a 3 x 3 cut of the rendered template
};

struct SheetManifest {
    std::string alias;
    std::string file;  // output path without extension, relative to the resources folder
    int maxSize = 2048;
    int padding = 2;
    std::vector<FrameJob> frames;
};

struct ImageJob {
    std::string path;  // output path relative to the resources folder, .png or .jpg
    std::string svg;
    int width = 0, height = 0;
    int quality = 88;
    TemplateValues values;
};

// Reads a <sheet> manifest:
//   <frame name=".." svg=".." size="WxH" set="k=v;.." grey="1"/>
//   <frames name="walk{i}.png" from="1" to="6" skip="3,4" svg=".." size="WxH" set="bob=sin(t*2*pi)"/>
//     ({i:4} pads the number with zeros to four digits)
//   <nine name="panel/parch_{i}.png" piece="32" svg=".." set=".."/>
// Values known to every formula: w, h, i (frame number), n (frames in the sequence), t = (i - from) / n.
// Throws std::runtime_error on a bad manifest.
SheetManifest readSheetManifest(const std::string& path);
// Reads an <images> manifest of plain image files: <image path=".." svg=".." size="WxH" quality="88"/>.
std::vector<ImageJob> readImageManifest(const std::string& path);

// The SVG templates of a folder. A template may place another with
//   <use-template svg="icons/shop.svg" x="16" y="14" size="40"/>
// which is replaced by that template, filled at size x size (and the placing template's values).
class TemplateLibrary {
public:
    TemplateLibrary(std::string dir, const Palette& palette) : dir_(std::move(dir)), palette_(palette) {}
    Surface render(const std::string& svg, int width, int height, const TemplateValues& values);
    // The filled SVG text, with every <use-template/> replaced.
    std::string expand(const std::string& svg, const TemplateValues& values, int depth = 0);

private:
    const std::string& text(const std::string& svg);
    std::string dir_;
    const Palette& palette_;
    std::map<std::string, std::string> texts_;
};

// Renders, packs and writes <out>/<file>.png and .plist; returns what it wrote.
SheetPlist bakeSheet(const SheetManifest& manifest, TemplateLibrary& templates, const std::string& outDir);
void bakeImages(const std::vector<ImageJob>& jobs, TemplateLibrary& templates, const std::string& outDir);

}  // namespace kavart
