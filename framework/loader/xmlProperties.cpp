// The node property table: every attribute of a node element applied to the node by id, the engine call
// chosen by the node's class.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Geometry.h"
#include "framework/loader/NodeExt.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/widgets/Panel.h"
#include "framework/foundations/ParamCollection.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/widgets/LocalisedText.h"
#include "framework/widgets/Text.h"
#include "framework/foundations/TextConvert.h"
#include "framework/widgets/mlMenuItem.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/mlUserData.h"
#include "framework/loader/PropertySchema.h"
#include "framework/loader/xmlLoader.h"
#include "framework/loader/xmlLoaderServices.h"

NS_CC_BEGIN

namespace xmlLoader {

// Holds each attribute name met so far with its id: the built-in ones, those given to add_property
// and, under kPropertyUnknown, other names that set_property has met. The insertions here use
// emplace, so the first id a name gets stays.
std::map<std::string, int> properties;

namespace {

// Tested by set_property by name, which fills the table on first use. Whether the map is empty
// would not serve as the test, since add_property may have put names in before.
bool propertiesFilled = false;

// Diagnostics that only a debugging session wants: silent, arguments not even evaluated.
#define KAV_LOADER_TRACE(...) ((void)0)

struct BuiltIn {
    const char* name;
    int id;
};

// Read twice: init_properties copies it into `properties`, and numberRow looks up each name in the
// schema. A new attribute needs a row here and a case in applyNodeProperty or applyWidgetProperty
// (or a NodeExt that takes the id); its bounds come along once the schema has a "node" row of the
// same name.
const BuiltIn kBuiltIns[] = {
    {"type", kPropertyType},
    {"pos", kPropertyPos},
    {"x", kPropertyX},
    {"y", kPropertyY},
    {"posinterval", kPropertyPosInterval},
    {"posradius", kPropertyPosRadius},
    {"scale", kPropertyScale},
    {"rotation", kPropertyRotation},
    {"strech", kPropertyStrech},
    {"size", kPropertySize},
    {"visible", kPropertyVisible},
    {"z", kPropertyZ},
    {"globalzorder", kPropertyGlobalZOrder},
    {"center", kPropertyCenter},
    {"tag", kPropertyTag},
    {"cascadecolor", kPropertyCascadeColor},
    {"cascadeopacity", kPropertyCascadeOpacity},
    {"name", kPropertyName},
    {"image", kPropertyImage},
    {"blending", kPropertyBlending},
    {"alias", kPropertyAlias},
    {"opacity", kPropertyOpacity},
    {"color", kPropertyColor},
    {"animation", kPropertyAnimation},
    {"action", kPropertyAction},
    {"imageN", kPropertyImageNormal},
    {"imageS", kPropertyImageSelected},
    {"imageD", kPropertyImageDisabled},
    {"enabled", kPropertyEnabled},
    {"text", kPropertyText},
    {"font", kPropertyFont},
    {"fontttf", kPropertyFontTTF},
    {"fontsize", kPropertyFontSize},
    {"textwidth", kPropertyTextWidth},
    {"textalign", kPropertyTextAlign},
    {"callback", kPropertyCallback},
    {"scale_effect", kPropertyScaleEffect},
    {"sound", kPropertySound},
    {"path", kPropertyPath},
    {"template", kPropertyTemplate},
    {"cols", kPropertyCols},
    {"alignstartpos", kPropertyAlignStartPos},
    {"gridsize", kPropertyGridSize},
    {"scissorrect", kPropertyScissorRect},
    {"scissorenabled", kPropertyScissorEnabled},
    {"scrollenabled", kPropertyScrollEnabled},
    {"allowscrollbyx", kPropertyAllowScrollByX},
    {"allowscrollbyy", kPropertyAllowScrollByY},
    {"delayonactivate", kPropertyDelayOnActivate},
    {"folder", kPropertyFolder},
    {"duration", kPropertyDuration},
    {"hotlocalisation", kPropertyHotLocalisation},
    {"midpoint", kPropertyMidpoint},
    {"percent", kPropertyPercent},
    {"barrate", kPropertyBarRate},
    {"progresstype", kPropertyProgressType},
    {"resource", kPropertyResource},
};

// The row of a built-in number property, by its id; null for the other properties.
const kav::data::ValueRule* numberRow(int id) {
    // Built on the first call from kBuiltIns and not from `properties`, so an id registered
    // through add_property has no row and its value reaches the setters unbounded. The pointers
    // lead into kScreenPropertySchema, which has to stay in place while they are used.
    static const std::map<int, const kav::data::ValueRule*> rows = [] {
        std::map<int, const kav::data::ValueRule*> out;
        for (const BuiltIn& builtIn : kBuiltIns)
            if (const kav::data::ValueRule* rule =
                    kav::data::kScreenPropertySchema.find("", "node", builtIn.name))
                out.emplace(builtIn.id, rule);
        return out;
    }();
    const auto found = rows.find(id);
    return found == rows.end() ? nullptr : found->second;
}

// A place, size, scale or anchor as its setter reads it ("frame:", "add:" and the other forms included),
// each coordinate held to the property's row: one that is no finite number or past its bound is told and
// the property left as it was.
std::optional<Vec2> heldPoint(const char* name, const std::string& text) {
    const std::string file = loading_file();
    const SchemaReader reader(kav::data::kScreenPropertySchema, file.empty() ? "screen" : file);
    const kav::data::ValueRule* rule = kav::data::kScreenPropertySchema.find("", "point", name);
    if (!rule) {
        log("%s: the screen schema declares no [point %s]", reader.file().c_str(), name);
        return std::nullopt;
    }
    const std::string key = std::string("point ") + name;
    const Vec2 point = strToPoint(text);
    // checked() serves as a test here and its number is dropped: the point goes on as strToPoint
    // read it. One refused coordinate refuses both, so no caller gets half a point.
    for (const float coordinate : {point.x, point.y})
        if (!reader.checked(*rule, key, coordinate)) return std::nullopt;
    return point;
}

// One coordinate of "posinterval": a number, or "a..b" drawn uniformly when b is above a; empty when
// refused.
std::optional<float> intervalValue(const std::string& text) {
    // The schema must declare this row, because the lookup is dereferenced at once. It happens on
    // the first call only; the reference is kept.
    static const kav::data::ValueRule& rule =
        *kav::data::kScreenPropertySchema.find("", "posinterval", "coordinate");
    const kav::data::CheckedRange checked = kav::data::checkRange(rule, text);
    // Called for its message, the result is dropped. A problem alone does not refuse the
    // coordinate; only missing ends do.
    if (!checked.problem.empty()) number_property("coordinate", text, "posinterval");
    if (!checked.ends) return std::nullopt;
    const auto [a, b] = *checked.ends;
    // Equal and reversed ends share this path: ends 20 and 10 give 20. Ends 10 and 20 go on to the
    // draw, where half of CRT_RAND_MAX gives 10 + 0.5 * 10 = 15.
    if (!(b > a)) return static_cast<float>(a);
    return static_cast<float>(a + static_cast<double>(crtRand()) / CRT_RAND_MAX * (b - a));
}

// Cuts at the first 'x', so "100..200x50" draws x between 100 and 200 and sets y to 50. Both
// halves are read before either is tested, so a bad first one does not hide the message about the
// second. Without an 'x', or with a half refused, the node stays where it is.
void setPositionInterval(Node* node, const std::string& value) {
    const size_t x = value.find('x');
    if (x == std::string::npos) return;
    const std::optional<float> first = intervalValue(value.substr(0, x));
    const std::optional<float> second = intervalValue(value.substr(x + 1));
    if (first && second) node->setPosition(*first, *second);
}

// With circlecount 4, circlepos 1 and radius 100 the angle is 1 * 2 * pi / 4, a quarter turn, and
// the offset is (0, 100) up to rounding; a scale of (1, 0.5) makes that (0, 50), and "pos" is
// added last. A refused value on the way leaves the node where it was.
void setPositionOnCircle(Node* node, const std::string& value) {
    const ParamCollection params(value);
    auto read = [&params](const char* name) { return number_property(name, params.get(name), "posradius"); };
    const std::optional<double> count = read("circlecount");
    const std::optional<double> index = read("circlepos");
    const std::optional<double> radius = read("radius");
    // For an index of 0 or more, the last test also stops a count of 0 before the angle is divided
    // by it.
    if (!count || !index || !radius || *index >= *count) {
        log("xmlLoader: posradius needs 0 <= circlepos < circlecount [%s]", value.c_str());
        return;
    }
    // Point `index` of getPointsOnCircle(count, radius, 0), without building all `count` of them.
    const float angle = static_cast<float>(*index * 2 * M_PI / *count);
    Vec2 point(static_cast<float>(*radius) * std::cos(angle), static_cast<float>(*radius) * std::sin(angle));
    // The scale works on the offset before the centre is added, so it flattens the circle into an
    // ellipse without moving its centre.
    if (params.count("scale")) {
        const std::optional<Vec2> scale = heldPoint("scale", params.get("scale"));
        if (!scale) return;
        point.x *= scale->x;
        point.y *= scale->y;
    }
    const std::optional<Vec2> centre = heldPoint("pos", params.get("pos"));
    if (centre) node->setPosition(point + *centre);
}

// For a node that is neither a sprite nor a timer both pointers are null and nothing happens. A
// loaded sprite frame wins over an image file of the same name. A timer takes a whole sprite, so
// one is made for it from the frame or the file.
void setImage(Sprite* sprite, ProgressTimer* timer, const std::string& value) {
    // An empty name is no image, as a description filled from macros may ask for.
    if (value.empty()) return;
    if (sprite) {
        if (SpriteFrame* frame = services::spriteFrame(value))
            sprite->setSpriteFrame(frame);
        else if (checkResourceName(value))
            sprite->setTexture(value);
    } else if (timer) {
        if (IntrusivePtr<Sprite> image = services::spriteFromFrameOrFile(value)) timer->setSprite(image);
    }
}

// Filtering belongs to the texture, so other sprites that share it change too. It is touched only
// when "use_fullscreen" is false; without current user data fullscreen is assumed and the
// filtering stays as it is.
void setAlias(Sprite* sprite, const std::string& value) {
    if (!sprite || !sprite->getTexture()) return;
    mlUserData* data = mlUserData::current();
    const bool fullscreen = data ? data->get<bool>("use_fullscreen", true) : true;
    if (fullscreen) return;
    if (strToBool(value))
        sprite->getTexture()->setAliasTexParameters();
    else
        sprite->getTexture()->setAntiAliasTexParameters();
}

// runAction retains the action, so it outlives the local pointer. A text that describes no action
// is skipped, because the engine expects a non-null one.
void runActionString(Node* node, const std::string& value) {
    if (IntrusivePtr<Action> action = services::action(value)) node->runAction(action);
}

// A value other than the two names, an empty or misspelt one included, aligns left.
TextHAlignment alignmentOf(const std::string& value) {
    if (value == "center") return TextHAlignment::CENTER;
    if (value == "right") return TextHAlignment::RIGHT;
    return TextHAlignment::LEFT;
}

// The class a row applies to; each row tests only the classes it needs.
template <typename T>
T* as(Node* node) {
    return dynamic_cast<T*>(node);
}

// The widget rows: menu items, labels, scroll menus and panels. False for an id that is no widget row.
bool applyWidgetProperty(Node* node, int id, const std::string& value, const std::string& written) {
    // A case returns true even when the node is of another class: the id counts as handled and
    // nothing changes. That also ends set_property by name, so a NodeExt that wants one of these
    // attributes has to take it by id, where it is asked before these rows.
    switch (id) {
        case kPropertyImageNormal:
            if (auto* target = as<mlMenuItem>(node)) target->setImageNormal(value);
            return true;
        case kPropertyImageSelected:
            if (auto* target = as<mlMenuItem>(node)) target->setImageSelected(value);
            return true;
        case kPropertyImageDisabled:
            if (auto* target = as<mlMenuItem>(node)) target->setImageDisabled(value);
            return true;
        case kPropertyEnabled: {
            // ActionEnable and ActionDisable arrive here with "yes" and "no". The three tests are
            // not chained, so a node that fits more than one class gets each call.
            const bool enabled = strToBool(value);
            if (auto* target = as<MenuItem>(node)) target->setEnabled(enabled);
            if (auto* target = as<Menu>(node)) target->setEnabled(enabled);
            if (auto* target = as<ScrollMenu>(node)) target->setEnabled(enabled);
            return true;
        }
        case kPropertyText: {
            // `value` has had its macros expanded already; they are expanded again because the
            // translated text can bring in macros of its own.
            const std::string text = expand_macros(services::translate(value));
            if (auto* item = as<mlMenuItem>(node)) {
                // The captions translate the id again at a switch, with the macros of this load: a
                // window's macros are gone by then.
                setCaptionId(item, expand_macros(written), text);
            } else if (auto* label = as<Text>(node)) {
                label->setString(text);
                label->setSourceText(written);  // what hot localisation translates again
            }
            return true;
        }
        case kPropertyFont:
            if (!checkResourceName(value)) return true;
            if (auto* item = as<mlMenuItem>(node))
                item->setFont(value);
            else if (auto* label = as<Label>(node))
                label->setBMFontFilePath(value, Vec2::ZERO);
            return true;
        case kPropertyFontTTF:
            if (!checkResourceName(value)) return true;
            if (auto* target = as<Text>(node)) target->setFontTTF(value);
            if (auto* target = as<mlMenuItem>(node)) target->setFontTTF(value);
            return true;
        case kPropertyFontSize:
            if (auto* target = as<Text>(node)) target->setFontSize(strToInt(value));
            if (auto* target = as<mlMenuItem>(node)) target->setFontSize(strToInt(value));
            return true;
        case kPropertyTextWidth:
            if (auto* target = as<Label>(node)) target->setMaxLineWidth(strToFloat(value));
            return true;
        case kPropertyTextAlign:
            if (auto* target = as<Label>(node)) target->setAlignment(alignmentOf(value));
            return true;
        case kPropertyCallback:
            if (auto* target = as<MenuItem>(node)) target->setCallback(get_callback(value));
            return true;
        case kPropertyScaleEffect:
            if (auto* target = as<mlMenuItem>(node)) target->setScaleEffect(strToBool(value));
            return true;
        case kPropertySound:
            if (auto* target = as<mlMenuItem>(node)) target->setSound(value);
            return true;
        case kPropertyDelayOnActivate:
            if (auto* target = as<mlMenuItem>(node)) target->setDelayOnActivate(strToFloat(value));
            return true;
        case kPropertyCols:
            if (auto* target = as<ScrollMenu>(node)) target->setCols(strToInt(value));
            return true;
        case kPropertyAlignStartPos:
            if (auto* target = as<ScrollMenu>(node)) target->setAlignStartPosition(strToPoint(value));
            return true;
        case kPropertyGridSize:
            if (auto* target = as<ScrollMenu>(node)) target->setGridSize(strToSize(value));
            return true;
        case kPropertyScissorRect:
            if (auto* target = as<ScrollMenu>(node)) target->setScissorRect(strToRect(value));
            return true;
        case kPropertyScissorEnabled:
            if (auto* target = as<ScrollMenu>(node)) target->setScissorEnabled(strToBool(value));
            return true;
        case kPropertyScrollEnabled:
            if (auto* target = as<ScrollMenu>(node)) target->setScrollEnabled(strToBool(value));
            return true;
        case kPropertyAllowScrollByX:
            if (auto* target = as<ScrollMenu>(node)) target->setAllowScrollByX(strToBool(value));
            return true;
        case kPropertyAllowScrollByY:
            if (auto* target = as<ScrollMenu>(node)) target->setAllowScrollByY(strToBool(value));
            return true;
        case kPropertyFolder:
            if (auto* target = as<Panel>(node)) target->setFolder(value);
            return true;
        case kPropertyHotLocalisation:
            if (auto* target = as<Text>(node)) target->setHotLocalisation(strToBool(value));
            return true;
        default:
            return false;
    }
}

// The rows for any node, sprites, progress timers and particles. False for an id without such a row.
bool applyNodeProperty(Node* node, int id, const std::string& value) {
    switch (id) {
        // Nothing to set here; returning true keeps the attribute from being tried on the widget
        // rows and on the NodeExt by name.
        case kPropertyType:
            return true;
        case kPropertyPos:
            if (const std::optional<Vec2> place = heldPoint("pos", value)) node->setPosition(*place);
            return true;
        case kPropertyX:
            node->setPositionX(strToFloat(value));
            return true;
        case kPropertyY:
            node->setPositionY(strToFloat(value));
            return true;
        case kPropertyPosInterval:
            setPositionInterval(node, value);
            return true;
        case kPropertyPosRadius:
            setPositionOnCircle(node, value);
            return true;
        case kPropertyScale:
            if (const std::optional<Vec2> scale = heldPoint("scale", value))
                node->setScale(scale->x, scale->y);
            return true;
        case kPropertyRotation:
            node->setRotation(strToFloat(value));
            return true;
        case kPropertyStrech: {
            // A Text takes the stretch in two forms: applyStretch works with what labelFit makes
            // of it, while setStrech hands the label the stretch as it was read.
            const StrechInfo stretch = strToStrech(value);
            if (auto* target = as<Text>(node)) {
                applyStretch(node, Text::labelFit(stretch));
                target->setStrech(stretch);
            } else {
                applyStretch(node, stretch);
            }
            return true;
        }
        case kPropertySize:
            if (const std::optional<Vec2> size = heldPoint("size", value))
                node->setContentSize(Size(size->x, size->y));
            return true;
        case kPropertyVisible:
            node->setVisible(strToBool(value));
            return true;
        case kPropertyZ:
            node->setLocalZOrder(strToInt(value));
            return true;
        case kPropertyGlobalZOrder:
            node->setGlobalZOrder(static_cast<float>(strToInt(value)));
            return true;
        case kPropertyCenter:
            if (const std::optional<Vec2> anchor = heldPoint("center", value)) node->setAnchorPoint(*anchor);
            return true;
        case kPropertyTag:
            node->setTag(strToInt(value));
            return true;
        case kPropertyCascadeColor:
            node->setCascadeColorEnabled(strToBool(value));
            return true;
        case kPropertyCascadeOpacity:
            node->setCascadeOpacityEnabled(strToBool(value));
            return true;
        case kPropertyName:
            node->setName(value);
            return true;
        case kPropertyImage:
            setImage(as<Sprite>(node), as<ProgressTimer>(node), value);
            return true;
        case kPropertyBlending:
            if (auto* target = as<Sprite>(node)) target->setBlendFunc(strToBlendFunc(value));
            return true;
        case kPropertyAlias:
            setAlias(as<Sprite>(node), value);
            return true;
        case kPropertyOpacity:
            // The cast keeps the low eight bits, so 256 would turn into 0; a bound in the
            // property's row has been applied by then.
            node->setOpacity(static_cast<GLubyte>(strToInt(value)));
            return true;
        case kPropertyColor:
            node->setColor(strToColor3B(value));
            return true;
        case kPropertyAnimation:
        case kPropertyAction:
            // Both attributes take an action string, so an element with both starts two actions
            // that run side by side.
            runActionString(node, value);
            return true;
        case kPropertyMidpoint:
            if (auto* target = as<ProgressTimer>(node)) target->setMidpoint(strToPoint(value));
            return true;
        case kPropertyPercent:
            if (auto* target = as<ProgressTimer>(node)) target->setPercentage(strToFloat(value));
            return true;
        case kPropertyBarRate:
            if (auto* target = as<ProgressTimer>(node)) target->setBarChangeRate(strToPoint(value));
            return true;
        case kPropertyProgressType:
            if (auto* target = as<ProgressTimer>(node))
                target->setType(value == "bar" ? ProgressTimer::Type::BAR : ProgressTimer::Type::RADIAL);
            return true;
        case kPropertyResource:
            // The file is checked only for a particle system, and before initWithFile sets the
            // emitter up anew, so a name that is turned down leaves the running one alone.
            if (auto* target = as<ParticleSystem>(node); target && checkResourceName(value))
                target->initWithFile(value);
            return true;
        default:
            return false;
    }
}

}  // namespace

// Adds to what is there instead of replacing it: a built-in name that add_property registered
// earlier keeps its own id.
void init_properties() {
    for (const BuiltIn& builtIn : kBuiltIns)
        properties.emplace(builtIn.name, builtIn.id);
    propertiesFilled = true;
}

// Has to run before the name is first met in a description: set_property enters an unregistered
// name under kPropertyUnknown, and emplace would then leave that entry in place.
void add_property(const std::string& name, int id) {
    properties.emplace(name, id);
}

// Walks the map in name order, so of several names with one id the alphabetically first is
// returned; an id that is not in the table gives an empty string.
std::string get_property_name(int id) {
    for (const auto& entry : properties)
        if (entry.second == id) return entry.first;
    return std::string();
}

// Turns the name into an id and tries the id form first, which covers the built-in rows and what a
// NodeExt takes by id; only if that takes nothing is the NodeExt asked by name. The id form
// expands macros for its setters, while the name form gets `value` as it was written.
bool set_property(Node* node, const std::string& name, const std::string& value) {
    if (name == "template") return false;
    if (!propertiesFilled) init_properties();
    const int id = properties.emplace(name, kPropertyUnknown).first->second;
    if (set_property(node, id, value)) return true;
    if (NodeExt* ext = dynamic_cast<NodeExt*>(node)) return ext->setProperty(name, value);
    return false;
}

// `element` names the schema group: "node" for a node's own attributes, or a compound value such
// as "posradius" for one of its parts. An empty result means the number was refused, and the
// callers here then leave the property alone.
std::optional<double> number_property(const std::string& name, const std::string& value,
                                      const char* element) {
    const std::string file = loading_file();
    const SchemaReader reader(kav::data::kScreenPropertySchema, file.empty() ? "screen" : file);
    // A node's own property is told by its name alone, as the file writes it.
    const kav::data::ValueRule* rule = kav::data::kScreenPropertySchema.find("", element, name);
    if (rule && std::string_view(element) == "node") return reader.checked(*rule, name, value);
    return reader.value(element, name, value);
}

std::optional<Vec2> point_property(const char* name, const std::string& text) {
    return heldPoint(name, text);
}

// Works in a fixed order: expand macros, hold a number to its row, offer the value to the node's
// NodeExt, then try the common rows and the widget rows. The NodeExt comes ahead of the rows, so a
// class can take over a built-in id by returning true.
bool set_property(Node* node, int id, const std::string& value) {
    if (!node) return false;
    std::string expanded = expand_macros(value);
    // A number held to its row, by id as by name (an event sets properties by id): cut to the bound, or
    // refused and the property left as it was. The setter takes the number the row read, written out in
    // full (the setters of counts read no exponent); a range it draws itself, its ends held.
    const kav::data::ValueRule* rule = numberRow(id);
    if (rule && !expanded.empty()) {
        const kav::data::CheckedValue checked = kav::data::checkValue(*rule, expanded);
        // A range such as "10..20" without a problem stays text, for the setter to draw from.
        // Anything else is replaced by the number that was read; when there is a problem,
        // number_property decides which number to use, or none.
        if (!checked.problem.empty() || expanded.find("..") == std::string::npos) {
            const std::optional<double> held =
                checked.problem.empty() ? checked.value : number_property(get_property_name(id), expanded);
            // True although nothing was set: the attribute was recognised, and false would make
            // set_property by name hand the refused value to the NodeExt.
            if (!held) return true;
            char text[64];
            // Whole numbers are written without an exponent: 1234567890 comes out as such, where
            // "%.9g" would give 1.23456789e+09. Nine significant digits are enough to bring a
            // float back unchanged.
            std::snprintf(text, sizeof text, std::trunc(*held) == *held ? "%.0f" : "%.9g", *held);
            expanded = text;
        }
    }
    if (NodeExt* ext = dynamic_cast<NodeExt*>(node)) {
        if (ext->setProperty(id, expanded)) return true;
    }
    // The widget rows get the unexpanded `value` as well, because the "text" row stores it for
    // later translation.
    if (applyNodeProperty(node, id, expanded) || applyWidgetProperty(node, id, expanded, value)) return true;
    KAV_LOADER_TRACE("property with name[%s] not dispathed node by name[%s]", get_property_name(id).c_str(),
                     node->getName().c_str());
    return false;
}

}  // namespace xmlLoader

NS_CC_END
