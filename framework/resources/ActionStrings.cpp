/*
 * Turns a text such as "Sequence[DelayTime[1],Hide[]]" into a tree of engine actions. load_action
 * starts readAction, which strips blanks, expands macros and cuts the name from its bracketed
 * arguments; build then creates the action and goes back through actionAt into readAction for
 * nested ones. A Reading per level carries the depth down and brings back the cost by which
 * repeats are capped, while one Report is shared by the whole string. Text that cannot be read
 * gives an empty pointer. The rest turns frame descriptions into names, and names into an
 * Animation.
 */
#include "framework/resources/ActionStrings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/resources/ActionEnable.h"
#include "framework/resources/ImageManager.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/foundations/TextConvert.h"
#include "framework/documents/XmlDocument.h"

NS_CC_BEGIN

namespace {

// Nesting deeper than this is no sensible animation; it stops here instead of exhausting the stack.
constexpr int kMaxNesting = 64;
// An index range longer than this is malformed data, not an animation.
constexpr size_t kMaxFrames = 4096;
// A zero-padded index wider than this cannot be written as an int.
constexpr size_t kMaxIndexWidth = 11;

// Drops blanks wherever they stand, inside file names too. It runs before macros are expanded, so
// blanks that a macro brings in survive until its text is read as a nested action.
std::string withoutBlanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') out.push_back(c);
    return out;
}

// Splits at the commas at bracket depth 0; always at least one (possibly empty) piece.
std::vector<std::string> splitArguments(const std::string& text) {
    // "DelayTime[1],MoveTo[1,5,5]" gives two pieces, since the commas of MoveTo stand at depth 1.
    std::vector<std::string> out(1);
    int depth = 0;
    for (char c : text) {
        if (c == '[') ++depth;
        if (c == ']') --depth;
        if (c == ',' && depth == 0)
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// Non-finite values have no meaning for any action and would poison its arithmetic.
float finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

int truncateToInt(float value) {
    if (!std::isfinite(value)) return 0;
    // As a float INT_MAX rounds up to 2147483648, one above it, so the test has to be >=: a value
    // equal to that would not fit the cast.
    if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// atoi, with out-of-range numbers clamped instead of undefined.
int readInt(const std::string& text) {
    // strtol reads the leading digits and gives 0 when there are none, so a missing argument
    // counts as 0. The clamp matters where long is wider than int.
    long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

class Arguments {
public:
    explicit Arguments(std::vector<std::string> pieces) : _pieces(std::move(pieces)) {}

    size_t count() const { return _pieces.size(); }
    // A missing argument reads as the empty text.
    const std::string& text(size_t index) const {
        static const std::string empty;
        return index < _pieces.size() ? _pieces[index] : empty;
    }

    float floatAt(size_t index) const { return finite(strToFloat(text(index))); }

    // "2..5" is drawn once, while the string is read, and not at each run of the action: with r =
    // 0.5 it is 2 + 0.5 * 3 = 3.5, cut to 3.
    int intAt(size_t index) const {
        const std::string& arg = text(index);
        size_t range = arg.find("..");
        if (range == std::string::npos) return readInt(arg);
        int lo = truncateToInt(strToFloat(arg.substr(0, range)));
        int hi = truncateToInt(strToFloat(arg.substr(range + 2)));
        float r = static_cast<float>(crtRand()) / static_cast<float>(CRT_RAND_MAX);
        // The ends are subtracted as floats, because hi - lo could overflow an int.
        return truncateToInt(static_cast<float>(lo) + r * (static_cast<float>(hi) - static_cast<float>(lo)));
    }

private:
    std::vector<std::string> _pieces;
};

// What one whole string has told the log so far: one line for its unknown elements and one for its
// nesting, however many there are (a generated string can hold a hundred thousand of them).
struct Report {
    bool unknownLogged = false;
    bool nestingLogged = false;
};

// How far one action is being read: its nesting depth, the updates one full run of what it builds
// costs the engine at most (repeats multiply their inner action's), and the report of the whole string.
struct Reading {
    int nesting = 0;
    double work = 1;
    Report* report = nullptr;
};

IntrusivePtr<Action> readAction(const std::string& text, Reading& reading);

// The inner action gets a Reading of its own, one level deeper, and its cost comes back through
// `work`; the caller decides whether to add it, multiply it or pass it on.
IntrusivePtr<Action> actionAt(const Arguments& args, size_t index, Reading& outer, double& work) {
    Reading inner{outer.nesting + 1, 1, outer.report};
    IntrusivePtr<Action> action = readAction(args.text(index), inner);
    work = inner.work;
    return action;
}

// The inner action of the repeat and ease rows, which need a timed action.
ActionInterval* intervalAt(const Arguments& args, Reading& reading, IntrusivePtr<Action>& holder) {
    // The caller's holder keeps the action alive while the bare pointer is in use. The inner cost
    // becomes the cost of the wrapper, which runs it once. An unreadable or instant action gives
    // null.
    holder = actionAt(args, 0, reading, reading.work);
    return dynamic_cast<ActionInterval*>(holder.get());
}

Vector<FiniteTimeAction*> actionList(const Arguments& args, Reading& reading) {
    Vector<FiniteTimeAction*> list;
    // The cost is a sum over the parts, so it starts from 0 instead of the 1 of a single action. A
    // part that cannot be read, or is no finite-time action, is left out and the others are kept.
    reading.work = 0;
    for (size_t i = 0; i < args.count(); ++i) {
        double work = 0;
        IntrusivePtr<Action> action = actionAt(args, i, reading, work);
        if (auto* timed = dynamic_cast<FiniteTimeAction*>(action.get())) {
            list.pushBack(timed);
            reading.work += work;
        }
    }
    return list;
}

// Repetitions beyond this many updates of a whole string are capped: no data means them, and repeats
// of instants would run them all within one frame.
constexpr double kMaxWork = 1e6;

// In "Repeat[Repeat[Hide[],1000],5000]" the inner repeat costs 1000, so 5000 runs would cost 5e6;
// the outer count is cut to 1e6 / 1000 = 1000.
Action* repeat(const Arguments& args, Reading& reading) {
    double innerWork = 1;
    IntrusivePtr<Action> inner = actionAt(args, 0, reading, innerWork);
    auto* timed = dynamic_cast<FiniteTimeAction*>(inner.get());
    if (!timed) return nullptr;
    const int count = args.intAt(1);
    auto times = static_cast<unsigned int>(count);
    // A list that kept no part costs 0, and the cap below divides by this number.
    innerWork = std::max(innerWork, 1.0);
    if (count < 0 || times * innerWork > kMaxWork) {
        // A negative count reads as a huge one, as the engine's unsigned count takes it.
        times = static_cast<unsigned int>(
            std::max(1.0, std::min(static_cast<double>(times), kMaxWork / innerWork)));
        log("Repeat count [%d] capped at [%u]", count, times);
    }
    reading.work = std::max(1.0, times * innerWork);
    return Repeat::create(timed, times);
}

template <typename Ease>
Action* ease(const Arguments& args, Reading& reading) {
    // Holds the inner action until the ease has retained it. Without an inner interval the
    // engine's create is not called at all.
    IntrusivePtr<Action> holder;
    ActionInterval* inner = intervalAt(args, reading, holder);
    return inner ? Ease::create(inner) : nullptr;
}

template <typename Ease>
Action* rateEase(const Arguments& args, Reading& reading) {
    IntrusivePtr<Action> holder;
    ActionInterval* inner = intervalAt(args, reading, holder);
    return inner ? Ease::create(inner, args.floatAt(1)) : nullptr;
}

// The frame description is the one argument at index 1, so a list with commas has to stand in
// brackets: "Animate[1,[frames:a.png,b.png]]" names both frames, while without the inner brackets
// only a.png would arrive.
Action* animate(const Arguments& args) {
    float duration = args.floatAt(0);
    IntrusivePtr<Animation> animation =
        createAnimation(duration, xmlLoader::animation_frame_names(args.text(1)));
    return animation ? Animate::create(animation) : nullptr;
}

// Returns autoreleased engine objects that readAction then takes hold of, or null when a needed
// inner action is missing. A name handled here must also stand in isKnown, which readAction asks
// first.
Action* build(const std::string& name, const Arguments& a, Reading& reading) {
    if (name == "Sequence") return Sequence::create(actionList(a, reading));
    if (name == "Spawn") return Spawn::create(actionList(a, reading));
    if (name == "DelayTime") return DelayTime::create(a.floatAt(0));
    if (name == "ScaleTo") return ScaleTo::create(a.floatAt(0), a.floatAt(1), a.floatAt(2));
    if (name == "ScaleBy") return ScaleBy::create(a.floatAt(0), a.floatAt(1), a.floatAt(2));
    if (name == "SkewTo") return SkewTo::create(a.floatAt(0), a.floatAt(1), a.floatAt(2));
    if (name == "SkewBy") return SkewBy::create(a.floatAt(0), a.floatAt(1), a.floatAt(2));
    if (name == "MoveTo") return MoveTo::create(a.floatAt(0), Vec2(a.floatAt(1), a.floatAt(2)));
    if (name == "MoveBy") return MoveBy::create(a.floatAt(0), Vec2(a.floatAt(1), a.floatAt(2)));
    if (name == "RotateTo") return RotateTo::create(a.floatAt(0), a.floatAt(1));
    if (name == "RotateBy") return RotateBy::create(a.floatAt(0), a.floatAt(1));
    if (name == "JumpTo")
        return JumpTo::create(a.floatAt(0), Vec2(a.floatAt(1), a.floatAt(2)), a.floatAt(3), a.intAt(4));
    if (name == "JumpBy")
        return JumpBy::create(a.floatAt(0), Vec2(a.floatAt(1), a.floatAt(2)), a.floatAt(3), a.intAt(4));
    if (name == "Blink") return Blink::create(a.floatAt(0), a.intAt(1));
    // The cast keeps the low eight bits: 300 would become 44.
    if (name == "FadeTo") return FadeTo::create(a.floatAt(0), static_cast<GLubyte>(a.intAt(1)));
    if (name == "FadeIn") return FadeIn::create(a.floatAt(0));
    if (name == "FadeOut") return FadeOut::create(a.floatAt(0));
    if (name == "TintTo")
        return TintTo::create(a.floatAt(0), static_cast<GLubyte>(a.intAt(1)),
                              static_cast<GLubyte>(a.intAt(2)), static_cast<GLubyte>(a.intAt(3)));
    if (name == "TintBy")
        return TintBy::create(a.floatAt(0), static_cast<GLshort>(a.intAt(1)),
                              static_cast<GLshort>(a.intAt(2)), static_cast<GLshort>(a.intAt(3)));
    if (name == "RepeatForever") {
        IntrusivePtr<Action> holder;
        ActionInterval* inner = intervalAt(a, reading, holder);
        return inner ? RepeatForever::create(inner) : nullptr;
    }
    if (name == "Repeat") return repeat(a, reading);
    if (name == "EaseIn") return rateEase<EaseIn>(a, reading);
    if (name == "EaseOut") return rateEase<EaseOut>(a, reading);
    if (name == "EaseInOut") return rateEase<EaseInOut>(a, reading);
    if (name == "BounceIn") return ease<EaseBounceIn>(a, reading);
    if (name == "BounceOut") return ease<EaseBounceOut>(a, reading);
    if (name == "BounceInOut") return ease<EaseBounceInOut>(a, reading);
    if (name == "BackIn") return ease<EaseBackIn>(a, reading);
    if (name == "BackOut") return ease<EaseBackOut>(a, reading);
    if (name == "BackInOut") return ease<EaseBackInOut>(a, reading);
    if (name == "SineIn") return ease<EaseSineIn>(a, reading);
    if (name == "SineOut") return ease<EaseSineOut>(a, reading);
    if (name == "SineInOut") return ease<EaseSineInOut>(a, reading);
    if (name == "Animate") return animate(a);
    if (name == "RemoveSelf") return RemoveSelf::create(true);
    if (name == "Show") return Show::create();
    if (name == "Hide") return Hide::create();
    if (name == "Enable") return ActionEnable::create();
    if (name == "Disable") return ActionDisable::create();
    return nullptr;
}

// Tells an unknown name, which is logged as such, from a known action that could not be built,
// which yields null without that message. The list has to match the names in build.
bool isKnown(const std::string& name) {
    static const char* const kNames[] = {
        "Sequence", "Spawn",     "DelayTime", "ScaleTo",  "ScaleBy",   "SkewTo",        "SkewBy",
        "MoveTo",   "MoveBy",    "RotateTo",  "RotateBy", "JumpTo",    "JumpBy",        "Blink",
        "FadeTo",   "FadeIn",    "FadeOut",   "TintTo",   "TintBy",    "RepeatForever", "Repeat",
        "EaseIn",   "EaseOut",   "EaseInOut", "BounceIn", "BounceOut", "BounceInOut",   "BackIn",
        "BackOut",  "BackInOut", "SineIn",    "SineOut",  "SineInOut", "Animate",       "RemoveSelf",
        "Show",     "Hide",      "Enable",    "Disable"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

IntrusivePtr<Action> readAction(const std::string& raw, Reading& reading) {
    if (reading.nesting > kMaxNesting) {
        if (!reading.report->nestingLogged)
            log("action string nested too deep [%s]", raw.substr(0, 64).c_str());
        reading.report->nestingLogged = true;
        return nullptr;
    }
    std::string text = xmlLoader::expand_macros(withoutBlanks(raw));

    size_t open = text.find('[');
    // A name needs its bracket even without arguments: "Hide[]" is read, while plain "Hide" leaves
    // the name empty and is refused.
    std::string name = open == std::string::npos ? std::string() : text.substr(0, open);
    if (!isKnown(name)) {
        if (!reading.report->unknownLogged)
            log("undefinited action type [%s] \naction string: \n%s", name.c_str(), text.c_str());
        reading.report->unknownLogged = true;
        return nullptr;
    }

    // The argument text ends at the bracket that matches the first one; an unclosed one runs to the end.
    size_t close = open + 1;
    for (int depth = 1; close < text.size(); ++close) {
        if (text[close] == '[') ++depth;
        if (text[close] == ']' && --depth == 0) break;
    }
    Arguments args(splitArguments(text.substr(open + 1, close - open - 1)));
    return IntrusivePtr<Action>(build(name, args, reading));
}

// The text behind `label` when it stands at the start of `text` or right behind a "[".
bool findLabel(const std::string& text, const std::string& label, std::string& behind) {
    // The search goes on past a hit inside a word: in "myframes:" the label follows a 'y' and does
    // not count.
    for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
        if (at == 0 || text[at - 1] == '[') {
            behind = text.substr(at + label.size());
            return true;
        }
    }
    return false;
}

// Drops at most one bracket, the partner of a "[" that may stand before the label.
std::string withoutTrailingBracket(std::string text) {
    if (!text.empty() && text.back() == ']') text.pop_back();
    return text;
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == ',')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// "stem.ext,1,3:5": the template, then indexes and inclusive ranges, zero-padded to the widest index text.
bool indexedNames(const std::vector<std::string>& pieces, std::vector<std::string>& names) {
    const std::string& pattern = pieces.front();
    size_t dot = pattern.rfind('.');
    if (dot == std::string::npos) return false;
    std::string stem = pattern.substr(0, dot);
    std::string extension = pattern.substr(dot);

    struct Range {
        int from, to;
    };
    // "walk.png,1:3,10" gives walk01.png, walk02.png, walk03.png and walk10.png, and "3:1" counts
    // down. The ranges are collected before a name is made, because a later index can still widen
    // the padding of the earlier ones.
    std::vector<Range> ranges;
    size_t width = 0;
    size_t total = 0;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece.empty()) continue;
        size_t colon = piece.find(':');
        std::string from = piece.substr(0, colon);
        std::string to = colon == std::string::npos ? from : piece.substr(colon + 1);
        width = std::max({width, from.size(), to.size()});
        Range range{readInt(from), readInt(to)};
        // Both ends count, hence the + 1. long long keeps the difference of two distant ints from
        // overflowing.
        total += static_cast<size_t>(std::abs(static_cast<long long>(range.to) - range.from)) + 1;
        if (width > kMaxIndexWidth) return false;
        if (total > kMaxFrames) {
            log("animation indexes name more than [%zu] frames [%s]", kMaxFrames, piece.c_str());
            return false;
        }
        ranges.push_back(range);
    }

    std::string format = "%0" + std::to_string(width) + "d";
    char number[32];
    for (const Range& range : ranges) {
        int step = range.to >= range.from ? 1 : -1;
        for (long long n = range.from;; n += step) {
            std::snprintf(number, sizeof number, format.c_str(), static_cast<int>(n));
            names.push_back(stem + number + extension);
            // Tested after the name is added, so the last index is included and a single index
            // runs once.
            if (n == range.to) break;
        }
    }
    return true;
}

}  // namespace

namespace xmlLoader {

IntrusivePtr<Action> load_action(const std::string& text) {
    Report report;
    Reading reading{0, 1, &report};
    return readAction(text, reading);
}

IntrusivePtr<Action> load_action(const pugi::xml_node& element) {
    return load_action(std::string(element.attribute("value").as_string()));
}

IntrusivePtr<Action> load_action_from_file(const std::string& path) {
    // The document has to outlive `element`, which points into it. A file that fails to load and
    // one without a first element end the same way, in an empty pointer.
    XmlDocumentPtr doc = loadXmlDocument(path);
    pugi::xml_node element = doc ? doc->first_child() : pugi::xml_node();
    if (!element) return nullptr;
    return load_action(element);
}

// "[folder:hero/,frames:a.png,b.png]" gives hero/a.png and hero/b.png: the folder ends at the
// first comma and is put in front as written, so it brings its own slash. "frames:" is looked for
// before "indexes:", and a text with neither gives no names.
std::vector<std::string> animation_frame_names(const std::string& description) {
    std::string rest = description;
    std::string folder;
    std::string behind;
    if (rest.rfind("folder:", 0) == 0 || rest.rfind("[folder:", 0) == 0) {
        behind = rest.substr(rest.find(':') + 1);
        size_t comma = behind.find(',');
        if (comma == std::string::npos) return {};
        folder = behind.substr(0, comma);
        rest = behind.substr(comma + 1);
    }

    std::vector<std::string> names;
    if (findLabel(rest, "frames:", behind)) {
        std::vector<std::string> pieces = splitAtCommas(withoutTrailingBracket(behind));
        // A long plain list is cut short, whereas an index list that names too many frames is
        // refused as a whole.
        if (pieces.size() > kMaxFrames) {
            log("animation frame list cut at [%zu] frames of [%zu]", kMaxFrames, pieces.size());
            pieces.resize(kMaxFrames);
        }
        names = std::move(pieces);
    } else if (findLabel(rest, "indexes:", behind)) {
        if (!indexedNames(splitAtCommas(withoutTrailingBracket(behind)), names)) return {};
    }
    for (std::string& name : names)
        name = folder + name;
    return names;
}

}  // namespace xmlLoader

// Takes each name as a loaded sprite frame, else as an image file used whole. One name that yields
// neither gives up the entire animation instead of leaving a gap.
IntrusivePtr<Animation> createAnimation(float duration, const std::vector<std::string>& frameNames) {
    Vector<SpriteFrame*> frames;
    for (const std::string& name : frameNames) {
        SpriteFrame* frame = ImageManager::getInstance()->getSpriteFrame(name);
        if (!frame) {
            Texture2D* texture = checkResourceName(name)
                                     ? Director::getInstance()->getTextureCache()->addImage(name)
                                     : nullptr;
            if (texture)
                frame = SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
        }
        if (!frame) {
            log("cannot create animation. Path [%s].", name.c_str());
            return nullptr;
        }
        frames.pushBack(frame);
    }
    // `duration` covers the whole animation: 1 second over 4 frames is 0.25 each. An empty list
    // gets a delay of 0, which avoids dividing by zero.
    float delay = frames.empty() ? 0.0f : duration / static_cast<float>(frames.size());
    return IntrusivePtr<Animation>(Animation::createWithSpriteFrames(frames, delay, 1));
}

NS_CC_END
