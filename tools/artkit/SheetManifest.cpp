/*
 * Bakes sprite sheets and single images from XML manifests and SVG templates. A reader flattens
 * the manifest into jobs, one per output frame or image, with its formulas already worked out to
 * plain text. The bake functions then pass these jobs to a TemplateLibrary, which fills the
 * template, inserts the templates it places and renders the result. For a sheet the rendered
 * frames are also packed onto one page and listed in a plist beside the PNG. Failures surface as
 * std::runtime_error naming the manifest, template or output concerned.
 */
#include "artkit/SheetManifest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <stdexcept>

#include <pugixml.hpp>

#include "artkit/Expr.h"

namespace kavart {
namespace {

// A missing size attribute arrives here as an empty string and is refused like a malformed one, so
// a job never leaves the readers with a zero or negative size.
void parseSize(const std::string& text, int& w, int& h, const std::string& where) {
    if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0)
        throw std::runtime_error("bad size [" + text + "] in " + where);
}

// "{i}" becomes the frame number, "{i:4}" the number padded with zeros to four digits.
std::string replaceIndex(std::string name, int i) {
    // Each pass replaces the first place left, and the digits put in cannot form a new one, so the
    // loop ends. For i = 7, "walk{i:4}.png" becomes "walk0007.png". A place without a closing
    // brace stays in the name as written.
    for (size_t p; (p = name.find("{i")) != std::string::npos;) {
        size_t close = name.find('}', p);
        if (close == std::string::npos) break;
        std::string number = std::to_string(i);
        if (name[p + 2] == ':') {
            size_t width = std::stoul(name.substr(p + 3, close - p - 3));
            // The width is a minimum: 12345 with {i:4} keeps its five digits.
            if (number.size() < width) number.insert(0, width - number.size(), '0');
        }
        name.replace(p, close - p + 1, number);
    }
    return name;
}

// The document owns the nodes, so a caller has to keep it alive for as long as it walks them.
pugi::xml_document loadXml(const std::string& path) {
    pugi::xml_document doc;
    auto res = doc.load_file(path.c_str());
    if (!res) throw std::runtime_error("cannot read manifest [" + path + "]: " + res.description());
    return doc;
}

}  // namespace

SheetManifest readSheetManifest(const std::string& path) {
    pugi::xml_document doc = loadXml(path);
    pugi::xml_node root = doc.child("sheet");
    if (!root) throw std::runtime_error("no <sheet> in [" + path + "]");
    SheetManifest m;
    m.alias = root.attribute("alias").as_string();
    m.file = root.attribute("file").as_string(("images/" + m.alias).c_str());
    m.maxSize = root.attribute("max").as_int(2048);
    m.padding = root.attribute("padding").as_int(2);
    std::set<std::string> seen;
    // The manifest's own assignments are worked out on top of the built-in values, so they can use
    // w or t and can also replace them. Replacing w changes what the template sees, not the pixel
    // size in job.width. Names must be unique across the whole sheet because the plist is keyed by
    // them.
    auto add = [&](FrameJob job, const std::vector<std::pair<std::string, std::string>>& set) {
        job.values = resolveValues(set, job.values);
        if (!seen.insert(job.name).second)
            throw std::runtime_error("frame [" + job.name + "] twice in " + path);
        m.frames.push_back(std::move(job));
    };
    for (pugi::xml_node n : root.children()) {
        std::string kind = n.name();
        if (n.type() != pugi::node_element) continue;
        FrameJob base;
        base.svg = n.attribute("svg").as_string();
        base.grey = n.attribute("grey").as_bool(false);
        auto set = parseAssignments(n.attribute("set").as_string());
        std::string name = n.attribute("name").as_string();
        if (base.svg.empty() || name.empty())
            throw std::runtime_error("<" + kind + "> needs name and svg in " + path);
        if (kind == "frame") {
            parseSize(n.attribute("size").as_string(), base.width, base.height, path);
            base.name = name;
            // A single frame counts as a sequence of one, so a template written for a sequence
            // also fills here, at its first moment.
            base.values = {{"w", std::to_string(base.width)},
                           {"h", std::to_string(base.height)},
                           {"i", "1"},
                           {"n", "1"},
                           {"t", "0"}};
            add(base, set);
        } else if (kind == "frames") {
            parseSize(n.attribute("size").as_string(), base.width, base.height, path);
            int from = n.attribute("from").as_int(1), to = n.attribute("to").as_int(from);
            // The commas at both ends let whole numbers be matched: skip="12" becomes ",12,",
            // which does not contain ",1,". The list has to be written without spaces for this to
            // work.
            std::string skip = std::string(",") + n.attribute("skip").as_string() + ",";
            // Skipped frames still count, so leaving one out does not shift the timing of the
            // rest. With from=1 and to=6, frame 4 gets t = 3/6 = 0.5 and frame 6 gets 5/6. As t
            // never reaches 1, a looping motion does not show its first pose twice.
            const int count = to - from + 1;
            for (int i = from; i <= to; ++i) {
                if (skip.find("," + std::to_string(i) + ",") != std::string::npos) continue;
                FrameJob job = base;
                job.name = replaceIndex(name, i);
                job.values = {{"w", std::to_string(base.width)},
                              {"h", std::to_string(base.height)},
                              {"i", std::to_string(i)},
                              {"n", std::to_string(count)},
                              {"t", formatNumber(static_cast<double>(i - from) / count)}};
                add(job, set);
            }
        } else if (kind == "nine") {
            int piece = n.attribute("piece").as_int(32);
            // The nine jobs share one set of values because they are cut from the same picture:
            // with piece=32 the template sees w = h = 96 while each job is 32 wide. Names count
            // from 1 to 9 but ninePiece from 0 to 8.
            for (int i = 1; i <= 9; ++i) {
                FrameJob job = base;
                job.name = replaceIndex(name, i);
                job.width = job.height = piece;
                job.ninePiece = i - 1;
                job.values = {{"w", std::to_string(piece * 3)},
                              {"h", std::to_string(piece * 3)},
                              {"piece", std::to_string(piece)},
                              {"i", "1"},
                              {"n", "1"},
                              {"t", "0"}};
                add(job, set);
            }
        } else {
            throw std::runtime_error("unknown <" + kind + "> in " + path);
        }
    }
    return m;
}

std::vector<ImageJob> readImageManifest(const std::string& path) {
    pugi::xml_document doc = loadXml(path);
    std::vector<ImageJob> jobs;
    for (pugi::xml_node n : doc.child("images").children("image")) {
        ImageJob job;
        job.path = n.attribute("path").as_string();
        job.svg = n.attribute("svg").as_string();
        job.quality = n.attribute("quality").as_int(88);
        parseSize(n.attribute("size").as_string(), job.width, job.height, path);
        // Only w and h are built in for a plain image; i, n and t are not defined here unless the
        // manifest sets them.
        job.values = resolveValues(parseAssignments(n.attribute("set").as_string()),
                                   {{"w", std::to_string(job.width)}, {"h", std::to_string(job.height)}});
        if (job.path.empty() || job.svg.empty())
            throw std::runtime_error("<image> needs path and svg in " + path);
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Each template is read from disk once per library, so a later change to the file is not noticed.
// A failed read throws before anything is stored, and the returned reference stays valid when more
// templates are added, since map entries do not move.
const std::string& TemplateLibrary::text(const std::string& svg) {
    auto it = texts_.find(svg);
    if (it == texts_.end()) it = texts_.emplace(svg, readTextFile(dir_ + "/" + svg)).first;
    return it->second;
}

// Filling comes before the search for placed templates, so the attributes of a <use-template/> may
// themselves hold ${...} places. Depth 0 is the outermost template and 4 the deepest allowed,
// which also stops a template that places itself. The recursive call stands outside the try block,
// so an error names just the template it arose in.
std::string TemplateLibrary::expand(const std::string& svg, const TemplateValues& values, int depth) {
    if (depth > 4) throw std::runtime_error("templates nest too deep at [" + svg + "]");
    std::string out;
    try {
        out = expandTemplate(text(svg), values, palette_);
    } catch (const std::exception& e) {
        throw std::runtime_error(svg + ": " + e.what());
    }
    static const std::regex tag(R"(<use-template\s+([^>]*?)/>)");
    static const std::regex attr(R"re((\w+)="([^"]*)")re");
    std::string result;
    // The matches point into out, which must therefore stay unchanged during the loop; the new
    // text is gathered in result.
    auto begin = std::sregex_iterator(out.begin(), out.end(), tag);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::map<std::string, std::string> a;
        const std::string attrs = m[1].str();
        for (auto ai = std::sregex_iterator(attrs.begin(), attrs.end(), attr); ai != std::sregex_iterator();
             ++ai)
            a[(*ai)[1].str()] = (*ai)[2].str();
        // The child works on a copy, so its size does not leak into later siblings. The other
        // values pass through, and a placed template thus moves with the same i and t as its
        // parent.
        TemplateValues inner = values;
        inner["w"] = inner["h"] = a["size"];
        std::string child = expand(a["svg"], inner, depth + 1);
        // An XML declaration may stand only at the very start of a document, so it has to go
        // before the child is put inside its parent.
        if (auto decl = child.find("?>"); child.starts_with("<?xml") && decl != std::string::npos)
            child.erase(0, decl + 2);
        auto root = child.find("<svg");
        if (root == std::string::npos) throw std::runtime_error("no <svg> in [" + a["svg"] + "]");
        // Four is the length of "<svg", so the position lands right after the tag name, ahead of
        // the child's own attributes.
        child.insert(root + 4, " x=\"" + a["x"] + "\" y=\"" + a["y"] + "\"");
        result.append(out, last, static_cast<size_t>(m.position(0)) - last);
        result += child;
        last = static_cast<size_t>(m.position(0) + m.length(0));
    }
    result.append(out, last, std::string::npos);
    return result;
}

Surface TemplateLibrary::render(const std::string& svg, int width, int height, const TemplateValues& values) {
    std::string filled = expand(svg, values);
    try {
        return renderSvg(filled, width, height);
    } catch (const std::exception& e) {
        throw std::runtime_error(svg + ": " + e.what());
    }
}

// The images, the sizes and the packed rectangles all run in the order of m.frames and are matched
// by index, so no frame may be left out of one of them.
SheetPlist bakeSheet(const SheetManifest& m, TemplateLibrary& templates, const std::string& outDir) {
    std::vector<Surface> images;
    std::vector<std::pair<int, int>> sizes;
    Surface nineSource;
    std::string nineKey;
    for (const FrameJob& job : m.frames) {
        Surface img;
        if (job.ninePiece >= 0) {
            // The part before the last underscore identifies the panel: "panel/parch_1.png" to
            // "panel/parch_9.png" share "panel/parch". Only the latest panel is kept, which is
            // enough because the reader emits the nine pieces in a row.
            std::string key = job.svg + "|" + job.name.substr(0, job.name.rfind('_'));
            int piece = job.width;
            if (key != nineKey || !nineSource) {
                nineSource = templates.render(job.svg, piece * 3, piece * 3, job.values);
                nineKey = key;
            }
            // Pieces run row by row from the top left. Piece 5 at 32 pixels is column 2, row 1,
            // cut at x = 64, y = 32.
            img = crop(nineSource, (job.ninePiece % 3) * piece, (job.ninePiece / 3) * piece, piece, piece);
        } else {
            img = templates.render(job.svg, job.width, job.height, job.values);
        }
        if (job.grey) greyOut(img);
        sizes.emplace_back(job.width, job.height);
        images.push_back(std::move(img));
    }
    auto layout = packSheet(sizes, m.padding, m.maxSize);
    if (!layout)
        throw std::runtime_error("sheet [" + m.alias + "] does not fit in " + std::to_string(m.maxSize));
    Surface page = makeSurface(layout->width, layout->height);
    SheetPlist plist;
    plist.width = layout->width;
    plist.height = layout->height;
    // The plist names the picture without its folder, as the two files are written side by side:
    // "ui/panel" gives "panel.png".
    plist.textureFileName = std::filesystem::path(m.file).filename().string() + ".png";
    // Linear filtering samples half a texel beyond a frame's rect; where a nine piece meets its
    // neighbour that texel must be the piece's own edge, not the transparent padding, or every stretched
    // panel shows a faint line at each seam. The panel's outer sides keep their transparent surround.
    const int bleed = std::min(2, m.padding / 2);
    for (size_t i = 0; i < m.frames.size(); ++i) {
        const RectI& r = layout->rects[i];
        blit(page, images[i], r.x, r.y);
        // Taking at most half the padding keeps two neighbours from bleeding over each other:
        // padding 2 gives 1 pixel, 4 or more gives 2, and below 2 there is no bleed. Piece 0 is
        // extended only to the right and downwards, piece 4 on all four sides.
        if (const int piece = m.frames[i].ninePiece; piece >= 0 && bleed > 0) {
            const int col = piece % 3, row = piece / 3;
            extrudeEdges(page, r.x, r.y, r.w, r.h, col > 0 ? bleed : 0, row > 0 ? bleed : 0,
                         col < 2 ? bleed : 0, row < 2 ? bleed : 0);
        }
        // The recorded rectangle leaves out the bleed, so the frame keeps its nominal size.
        plist.frames[m.frames[i].name] = r;
    }
    const std::string base = outDir + "/" + m.file;
    if (!writePng(page, base + ".png") || !writeSheetPlist(plist, base + ".plist"))
        throw std::runtime_error("cannot write [" + base + "]");
    return plist;
}

// The extension picks the encoder: exactly ".jpg" in lower case gives a JPEG, anything else a PNG,
// where quality has no effect. The first failure stops the run and leaves the images already
// written in place.
void bakeImages(const std::vector<ImageJob>& jobs, TemplateLibrary& templates, const std::string& outDir) {
    for (const ImageJob& job : jobs) {
        Surface img = templates.render(job.svg, job.width, job.height, job.values);
        const std::string path = outDir + "/" + job.path;
        bool ok = job.path.ends_with(".jpg") ? writeJpeg(img, path, job.quality) : writePng(img, path);
        if (!ok) throw std::runtime_error("cannot write [" + path + "]");
    }
}

}  // namespace kavart
