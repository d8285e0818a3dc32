/*
 * Turns the short texts of node descriptions into engine values. Points carry most of the work:
 * strToPoint cuts the text at each "add:", piecePoint takes the screen prefixes off a piece and
 * applies them through anchored, and the pieces are summed. Sizes, rectangles and the size part of
 * a stretch go the same way. The screen size behind the prefixes is shared state, kept from the
 * first valid read until resetScreenSizeOfPoints, so a result depends on when that read happened.
 * Unknown colours, blendings and modes fall back to fixed values.
 */
#include "framework/foundations/GraphicsConvert.h"

#include <cctype>
#include <optional>
#include <vector>

#include "framework/foundations/ParamCollection.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

// Empty until a design resolution with positive sides has been seen; from then on it answers
// without asking the view.
std::optional<Size> g_screenSize;

Size screenSize() {
    if (g_screenSize) return *g_screenSize;
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    // Until the start-up has set the design resolution nothing is kept, so an early call cannot pin a
    // wrong size for the whole run.
    if (!view || view->getDesignResolutionSize().width <= 0 || view->getDesignResolutionSize().height <= 0)
        return director->getWinSize();
    g_screenSize = view->getDesignResolutionSize();
    return *g_screenSize;
}

enum class Anchor { Frame, Right, Top, RightTop, HalfBottom, HalfTop, LeftHalf, RightHalf };

struct Prefix {
    const char* text;
    Anchor anchor;
};

// No entry is the beginning of another, since the colon is part of the text, so the order of the
// table does not affect which one matches.
const Prefix kPrefixes[] = {
    {"frame:", Anchor::Frame},       {"right:", Anchor::Right},           {"top:", Anchor::Top},
    {"righttop:", Anchor::RightTop}, {"halfbottom:", Anchor::HalfBottom}, {"halftop:", Anchor::HalfTop},
    {"lefthalf:", Anchor::LeftHalf}, {"righthalf:", Anchor::RightHalf},
};

// Frame scales p as a fraction of the screen; the others shift p from an edge or a middle line. On
// an 800x600 screen "right:-20x30" gives (780, 30), so negative offsets lead inwards from the
// right and the top.
Vec2 anchored(Anchor anchor, const Vec2& p) {
    Size screen = screenSize();
    float w = screen.width, h = screen.height;
    switch (anchor) {
        case Anchor::Frame:
            return Vec2(p.x * w, p.y * h);
        case Anchor::Right:
            return Vec2(w + p.x, p.y);
        case Anchor::Top:
            return Vec2(p.x, h + p.y);
        case Anchor::RightTop:
            return Vec2(w + p.x, h + p.y);
        case Anchor::HalfBottom:
            return Vec2(w / 2 + p.x, p.y);
        case Anchor::HalfTop:
            return Vec2(w / 2 + p.x, h + p.y);
        case Anchor::LeftHalf:
            return Vec2(p.x, h / 2 + p.y);
        case Anchor::RightHalf:
            return Vec2(w + p.x, h / 2 + p.y);
    }
    return p;
}

// One "add:"-free piece: prefixes from the left, then the plain "XxY". Iterative, so a long chain of
// prefixes in bad data cannot exhaust the stack.
Vec2 piecePoint(const std::string& text) {
    std::vector<Anchor> anchors;
    size_t pos = 0;
    // Runs until a whole pass over the table matches nothing; pos then stands at the first
    // character behind the prefixes.
    for (bool found = true; found;) {
        found = false;
        for (const Prefix& prefix : kPrefixes) {
            if (text.compare(pos, std::char_traits<char>::length(prefix.text), prefix.text) == 0) {
                anchors.push_back(prefix.anchor);
                pos += std::char_traits<char>::length(prefix.text);
                found = true;
                break;
            }
        }
    }
    Vec2 point;
    // Without an "x" the point stays (0, 0) but its prefixes still apply, so "righttop:" alone is
    // the screen's top right corner.
    size_t x = text.find('x', pos);
    if (x != std::string::npos)
        point = Vec2(strToFloat(text.substr(pos, x - pos)), strToFloat(text.substr(x + 1)));
    // The prefix nearest the numbers goes first and each outer one works on its result. On 800x600
    // "right:frame:0.5x0.5" becomes (400, 300), then (1200, 300); the other order would scale the
    // shifted point.
    for (auto anchor = anchors.rbegin(); anchor != anchors.rend(); ++anchor)
        point = anchored(*anchor, point);
    return point;
}

// Component i of "rrggbb": two hexadecimal digits, or nothing when they are missing or no digits.
std::optional<GLubyte> hexPair(const std::string& text, size_t i) {
    if (text.size() < i + 2) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first digit is the high one: "a0" is 10 * 16 + 0 = 160, and "ff" gives 255, the most a
    // GLubyte holds.
    return static_cast<GLubyte>(high * 16 + low);
}

}  // namespace

std::string pointToStr(const Vec2& point) {
    return toStr(point.x) + "x" + toStr(point.y);
}

Vec2 strToPoint(const std::string& text) {
    // "a add:b add:c" is a + (b + c): every piece between the "add:" markers is summed.
    static const std::string kAdd = "add:";
    Vec2 result;
    size_t start = 0;
    while (true) {
        size_t add = text.find(kAdd, start);
        // Each piece resolves its own prefixes before the sum, so on 800x600 "right:0x0add:-20x30"
        // is (800, 0) + (-20, 30) = (780, 30). The last piece runs to the end of the text.
        result += piecePoint(text.substr(start, add == std::string::npos ? std::string::npos : add - start));
        if (add == std::string::npos) break;
        start = add + kAdd.size();
    }
    return result;
}

Size strToSize(const std::string& text) {
    Vec2 p = strToPoint(text);
    return Size(p.x, p.y);
}

Rect strToRect(const std::string& text) {
    std::vector<std::string> pieces = splitToVector(text, ',');
    // A missing piece is read as the empty text, which gives (0, 0); pieces after the second are
    // ignored.
    Vec2 origin = strToPoint(pieces.size() > 0 ? pieces[0] : std::string());
    Size size = strToSize(pieces.size() > 1 ? pieces[1] : std::string());
    return Rect(origin, size);
}

// Points converted earlier keep their values; only later conversions see the new screen.
void resetScreenSizeOfPoints() {
    g_screenSize.reset();
}

Color3B strToColor3B(const std::string& text) {
    if (text.empty()) return Color3B::WHITE;
    // The components are read independently, so "ff80" is logged and still gives (255, 128, 0).
    std::optional<GLubyte> r = hexPair(text, 0), g = hexPair(text, 2), b = hexPair(text, 4);
    if (!r || !g || !b) log("strToColor3B: colour [%s] is not six hexadecimal digits", text.c_str());
    return Color3B(r.value_or(0), g.value_or(0), b.value_or(0));
}

BlendFunc strToBlendFunc(const std::string& text) {
    if (text == "additive") return BlendFunc::ADDITIVE;
    if (text == "disable") return BlendFunc::DISABLE;
    if (text == "alphapremultiplied") return BlendFunc::ALPHA_PREMULTIPLIED;
    if (text == "alphanonpremultiplied") return BlendFunc::ALPHA_NON_PREMULTIPLIED;
    log("Warning: strToBlendFunc not know blending by string [%s]", text.c_str());
    return BlendFunc::DISABLE;
}

int strToStrechMode(const std::string& text) {
    if (text == "min") return STRECH_MIN;
    if (text == "max") return STRECH_MAX;
    if (text == "x") return STRECH_X;
    if (text == "y") return STRECH_Y;
    if (text == "xy") return STRECH_XY;
    // Not logged, because strToStrech passes the empty text here when a description names no mode.
    return STRECH_NONE;
}

StrechInfo strToStrech(const std::string& text) {
    StrechInfo info;
    // In "200x120:min[max:1.5]" open is 11 and split is 7, leaving "200x120", "min" and "max:1.5".
    // A bracket at 0 has nothing before it, and open - 1 would wrap round and let the search find
    // a colon inside the limits.
    size_t open = text.rfind('[');
    // The size may hold a prefix's colon, so the mode starts after the last colon before the limits.
    size_t split = open == std::string::npos ? text.rfind(':')
                                             : (open == 0 ? std::string::npos : text.rfind(':', open - 1));
    std::string sizeText, modeText;
    // Without such a colon both texts stay empty, which gives a zero size and no mode; limits are
    // still read.
    if (split != std::string::npos) {
        sizeText = text.substr(0, split);
        modeText = text.substr(split + 1, open == std::string::npos ? std::string::npos : open - split - 1);
    }
    if (open != std::string::npos) {
        size_t close = text.rfind(']');
        // With no closing bracket behind the opening one, the limits run to the end of the text.
        size_t end = close == std::string::npos || close < open ? text.size() : close;
        ParamCollection limits(text.substr(open + 1, end - open - 1));
        auto read = [&](const char* key, std::initializer_list<float*> targets) {
            auto entry = limits.find(key);
            // An absent key leaves its targets alone, so they keep -1, the value for no limit.
            if (entry == limits.end()) return;
            float value = strToFloat(entry->second);
            for (float* target : targets)
                *target = value;
        };
        read("maxx", {&info.maxScaleX});
        read("maxu", {&info.maxScaleY});
        read("minx", {&info.minScaleX});
        read("miny", {&info.minScaleY});
        // The two-axis keys are read last so that they overwrite the others: maxx 2 with max 1.5
        // ends as 1.5 on both axes.
        read("max", {&info.maxScaleX, &info.maxScaleY});
        read("min", {&info.minScaleX, &info.minScaleY});
    }
    info.boundingSize = strToSize(sizeText);
    info.mode = strToStrechMode(modeText);
    return info;
}

NS_CC_END
