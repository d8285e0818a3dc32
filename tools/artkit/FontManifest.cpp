/*
 * Loads the font manifest from XML into plain structs, resolving colours through the palette on
 * the way. Character sets, currency icons and fonts are read in turn, and the first bad entry ends
 * the read with an exception, so a caller gets a whole manifest or none.
 */
#include "artkit/FontManifest.h"

#include <cstdio>
#include <stdexcept>

#include <pugixml.hpp>

namespace kavart {

// The pointer refers into fonts, so it lasts only while that vector is unchanged. The first of
// several equal names wins.
const FontEntry* FontManifest::find(const std::string& name) const {
    for (const FontEntry& f : fonts)
        if (f.name == name) return &f;
    return nullptr;
}

FontManifest readFontManifest(const std::string& path, const Palette& palette) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) throw std::runtime_error("cannot read font manifest [" + path + "]");
    pugi::xml_node root = doc.child("fonts");
    // Default colour names pass through here too, so the palette must resolve "ink" even when a
    // font leaves its colours out.
    auto colour = [&](const char* colourName) {
        auto rgb = palette.resolve(colourName);
        if (!rgb) throw std::runtime_error(std::string("unknown colour [") + colourName + "] in " + path);
        return *rgb;
    };
    FontManifest m;
    for (auto cs : root.children("charset")) {
        std::vector<uint32_t> chars;
        // A missing attribute reads as an empty string. A base must appear earlier in the document
        // than the sets that build on it, because only sets already stored are found.
        if (const char* base = cs.attribute("base").as_string(); *base) {
            auto it = m.charsets.find(base);
            if (it == m.charsets.end())
                throw std::runtime_error(std::string("unknown charset [") + base + "]");
            chars = it->second;
        }
        for (uint32_t c : parseCharRanges(cs.attribute("ranges").as_string()))
            chars.push_back(c);
        m.charsets[cs.attribute("lang").as_string()] = chars;
    }
    for (auto ic : root.children("currency")) {
        std::string ch = ic.attribute("char").as_string();
        // The size is in bytes, so a character that takes several bytes in UTF-8 is refused.
        if (ch.size() != 1)
            throw std::runtime_error("currency glyph must be one ASCII character [" + ch + "]");
        m.icons.push_back(
            {static_cast<uint32_t>(static_cast<unsigned char>(ch[0])), ic.attribute("svg").as_string()});
    }
    for (auto f : root.children("font")) {
        FontEntry e;
        e.name = f.attribute("name").as_string();
        e.style.ttfPath = f.attribute("ttf").as_string();
        e.style.size = f.attribute("size").as_int(20);
        e.style.fill = colour(f.attribute("fill").as_string("#FFFFFF"));
        e.style.outline = f.attribute("outline").as_double(0);
        e.style.outlineColour = colour(f.attribute("outline-color").as_string("ink"));
        // "2,3" sets shadowX to 2 and shadowY to 3. Without the attribute both keep the values
        // FontStyle starts with.
        if (const char* sh = f.attribute("shadow").as_string(); *sh)
            std::sscanf(sh, "%d,%d", &e.style.shadowX, &e.style.shadowY);
        e.style.shadowColour = colour(f.attribute("shadow-color").as_string("ink"));
        e.style.shadowAlpha = f.attribute("shadow-alpha").as_double(0.6);
        if (e.name.empty() || e.style.ttfPath.empty()) throw std::runtime_error("<font> needs name and ttf");
        m.fonts.push_back(e);
    }
    return m;
}

}  // namespace kavart
