/*
 * Loads named colours from XML and resolves names or hex codes, with an optional tone suffix, to
 * 8-bit channels. Tones are computed on each lookup from the stored base colour, so the file needs
 * only the base.
 */
#include "artkit/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <pugixml.hpp>

namespace kavart {

std::string Rgb::hex() const {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
    return buf;
}

// Rounds before clamping, so scaling or mixing past either end stops at 0 or 255 instead of
// wrapping in the hex form.
static int clampByte(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

Rgb Rgb::scaled(double k) const {
    return {clampByte(r * k), clampByte(g * k), clampByte(b * k)};
}

Rgb Rgb::mixed(const Rgb& o, double t) const {
    return {clampByte(r + (o.r - r) * t), clampByte(g + (o.g - g) * t), clampByte(b + (o.b - b) * t)};
}

std::optional<Rgb> parseHex(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char c = text[i];
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return Rgb{static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

// Adds to the colours already held. A bad entry stops the load, but the entries read before it
// stay.
bool Palette::load(const std::string& path, std::string* error) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) {
        if (error) *error = "cannot read palette [" + path + "]";
        return false;
    }
    for (auto c : doc.child("palette").children("color")) {
        auto rgb = parseHex(c.attribute("hex").as_string());
        std::string name = c.attribute("name").as_string();
        if (!rgb || name.empty()) {
            if (error) *error = "bad palette colour [" + name + "]";
            return false;
        }
        // A repeated name takes the later value.
        colours_[name] = *rgb;
    }
    return true;
}

std::optional<Rgb> Palette::find(const std::string& name) const {
    auto it = colours_.find(name);
    if (it == colours_.end()) return std::nullopt;
    return it->second;
}

std::optional<Rgb> Palette::resolve(const std::string& colourName) const {
    std::string base = colourName, tone;
    // The last dot splits off the tone, so a base name may hold dots itself only when a tone or a
    // final dot follows.
    auto dot = colourName.rfind('.');
    if (dot != std::string::npos) {
        base = colourName.substr(0, dot);
        tone = colourName.substr(dot + 1);
    }
    auto rgb = base.starts_with('#') ? parseHex(base) : find(base);
    if (!rgb) return std::nullopt;
    const Rgb white{255, 255, 255};
    if (tone.empty()) return rgb;
    // A channel of 200 becomes 156 as shade, 120 as dark, 219 as light and 233 as pale.
    if (tone == "shade") return rgb->scaled(0.78);
    if (tone == "dark") return rgb->scaled(0.6);
    if (tone == "light") return rgb->mixed(white, 0.35);
    if (tone == "pale") return rgb->mixed(white, 0.6);
    // An unknown tone fails the lookup rather than falling back to the base colour.
    return std::nullopt;
}

}  // namespace kavart
