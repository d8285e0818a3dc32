/*
 * Turns the XML text of a sprite-sheet list into plain frame records. parse() loads the document,
 * finds the frames dict, takes format and texture data from the metadata or the older texture
 * dict, then builds one Frame per dict entry, using the key names of that format. The helpers
 * above it convert value nodes to numbers, points and rects; they accept a null node, so a missing
 * key becomes a default and not an error.
 */
#include "2d/SpriteSheetPlist.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>

#include "base/Console.h"

NS_CC_BEGIN

namespace {

// The value element that follows <key>name</key> in a plist dict.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    // A null dict has no children, so the loop does not run and lookups can be nested without
    // checks. With duplicate keys the first one wins.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::string(key.child_value()) == name) {
            pugi::xml_node value = key.next_sibling();
            // Steps over comments and other non-element nodes between the key and its value.
            while (value && value.type() != pugi::node_element)
                value = value.next_sibling();
            return value;
        }
    }
    return {};
}

float toFloat(pugi::xml_node value, float fallback = 0) {
    if (!value) return fallback;
    std::string tag = value.name();
    if (tag == "true") return 1;
    if (tag == "false") return 0;
    const char* text = value.child_value();
    char* end = nullptr;
    float f = std::strtof(text, &end);
    // A numeric prefix is enough: "12px" gives 12, while "px" consumes nothing and gives the
    // fallback.
    return end == text ? fallback : f;
}

bool toBool(pugi::xml_node value) {
    if (!value) return false;
    std::string tag = value.name();
    if (tag == "true") return true;
    if (tag == "false") return false;
    std::string text = value.child_value();
    // The comparison is case-sensitive and atoi reads whole numbers, so "YES" and "2" are true,
    // but "yes" and "0.5" are false.
    return text == "true" || text == "YES" || std::atoi(text.c_str()) != 0;
}

std::string toString(pugi::xml_node value) {
    return value ? value.child_value() : "";
}

// Numbers of strings such as "{{x, y}, {w, h}}" or "{x,y}", in order; braces and spaces are ignored.
std::vector<float> numbersOf(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            float f = std::strtof(p, &end);
            // A lone sign or dot consumes nothing; without this step the loop would stay on that
            // character forever.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(f);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

Rect rectOf(pugi::xml_node value) {
    auto n = numbersOf(toString(value));
    // A short list gives the zero rect, not a partly filled one; numbers after the fourth are
    // ignored.
    if (n.size() < 4) return Rect::ZERO;
    return Rect(n[0], n[1], n[2], n[3]);
}

Vec2 pointOf(pugi::xml_node value) {
    auto n = numbersOf(toString(value));
    if (n.size() < 2) return Vec2::ZERO;
    return Vec2(n[0], n[1]);
}

Size sizeOf(pugi::xml_node value) {
    Vec2 p = pointOf(value);
    return Size(p.x, p.y);
}

}  // namespace

bool SpriteSheetPlist::parse(const char* data, size_t size, const std::string& sourceName) {
    // Clearing first lets one object parse several lists. A false return leaves frames empty, but
    // the format is checked after the metadata is stored, so the other fields may already be
    // filled.
    frames.clear();
    format = 0;
    textureFileName.clear();
    textureSize = Size::ZERO;

    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(data, size);
    if (!result) {
        log("SpriteFrameCache: cannot parse plist [%s]: %s", sourceName.c_str(), result.description());
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        log("SpriteFrameCache: no property list in [%s]", sourceName.c_str());
        return false;
    }
    pugi::xml_node framesDict = valueOf(root, "frames");
    if (!framesDict || std::string(framesDict.name()) != "dict") {
        log("SpriteFrameCache: no frames in [%s]", sourceName.c_str());
        return false;
    }

    if (pugi::xml_node meta = valueOf(root, "metadata")) {
        // A missing format reads as 0, which selects the flat x/y/width/height keys below.
        format = static_cast<int>(toFloat(valueOf(meta, "format")));
        textureFileName = toString(valueOf(meta, "textureFileName"));
        textureSize = sizeOf(valueOf(meta, "size"));
    } else if (pugi::xml_node tex = valueOf(root, "texture")) {
        // The oldest lists carry a "texture" dict instead of metadata.
        textureSize = Size(toFloat(valueOf(tex, "width")), toFloat(valueOf(tex, "height")));
        textureFileName = toString(valueOf(tex, "name"));
    }
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: unsupported plist format [%d] in [%s]", format, sourceName.c_str());
        return false;
    }

    for (pugi::xml_node key = framesDict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node dict = key.next_sibling();
        while (dict && dict.type() != pugi::node_element)
            dict = dict.next_sibling();
        if (!dict || std::string(dict.name()) != "dict") continue;

        Frame frame;
        frame.name = key.child_value();
        switch (format) {
            case 0: {
                frame.rect = Rect(toFloat(valueOf(dict, "x")), toFloat(valueOf(dict, "y")),
                                  toFloat(valueOf(dict, "width")), toFloat(valueOf(dict, "height")));
                frame.offset = Vec2(toFloat(valueOf(dict, "offsetX")), toFloat(valueOf(dict, "offsetY")));
                // Some tools wrote negative original sizes; the magnitude is what counts.
                frame.originalSize = Size(std::fabs(toFloat(valueOf(dict, "originalWidth"))),
                                          std::fabs(toFloat(valueOf(dict, "originalHeight"))));
                break;
            }
            case 1:
            case 2: {
                frame.rect = rectOf(valueOf(dict, "frame"));
                // Format 1 shares this branch but stays unrotated even if its dict has a "rotated"
                // key.
                frame.rotated = format == 2 && toBool(valueOf(dict, "rotated"));
                frame.offset = pointOf(valueOf(dict, "offset"));
                frame.originalSize = sizeOf(valueOf(dict, "sourceSize"));
                break;
            }
            case 3: {
                Size spriteSize = sizeOf(valueOf(dict, "spriteSize"));
                Rect textureRect = rectOf(valueOf(dict, "textureRect"));
                // Only the origin of textureRect is used. With textureRect {{2,3},{50,40}} and
                // spriteSize {40,50} the rect becomes 2, 3, 40, 50.
                frame.rect = Rect(textureRect.origin, spriteSize);
                frame.rotated = toBool(valueOf(dict, "textureRotated"));
                frame.offset = pointOf(valueOf(dict, "spriteOffset"));
                frame.originalSize = sizeOf(valueOf(dict, "spriteSourceSize"));
                if (pugi::xml_node aliases = valueOf(dict, "aliases"))
                    for (pugi::xml_node a = aliases.child("string"); a; a = a.next_sibling("string"))
                        frame.aliases.push_back(a.child_value());
                break;
            }
        }
        // One missing dimension replaces both: an original size of 0x30 with a 40x50 rect becomes
        // 40x50.
        if (frame.originalSize.width <= 0 || frame.originalSize.height <= 0)
            frame.originalSize = frame.rect.size;
        frames.push_back(std::move(frame));
    }
    return true;
}

NS_CC_END
