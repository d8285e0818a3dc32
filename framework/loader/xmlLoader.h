// The node loader: builds engine node trees from node-description XML (type, template, properties,
// child tags, actions, events, callbacks), with the property table and the loading stack against which
// callback descriptions are resolved. The macro table and the action strings come with it.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/resources/ActionStrings.h"
#include "framework/loader/EventBase.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Macroses.h"

NS_CC_BEGIN

class NodeExt;

namespace xmlLoader {

// The built-in property ids; other classes add theirs from kPropertyUser on (add_property).
enum PropertyId : int {
    kPropertyUnknown = 0,
    kPropertyType = 25,
    kPropertyPos = 26,
    kPropertyX = 27,
    kPropertyY = 28,
    kPropertyPosInterval = 29,
    kPropertyPosRadius = 30,
    kPropertyScale = 31,
    kPropertyRotation = 32,
    kPropertyStrech = 33,
    kPropertySize = 34,
    kPropertyVisible = 35,
    kPropertyZ = 36,
    kPropertyGlobalZOrder = 37,
    kPropertyCenter = 38,
    kPropertyTag = 39,
    kPropertyCascadeColor = 40,
    kPropertyCascadeOpacity = 41,
    kPropertyName = 42,
    kPropertyImage = 43,
    kPropertyBlending = 44,
    kPropertyAlias = 45,
    kPropertyOpacity = 46,
    kPropertyColor = 47,
    kPropertyAnimation = 48,
    kPropertyAction = 49,
    kPropertyImageNormal = 50,
    kPropertyImageSelected = 51,
    kPropertyImageDisabled = 52,
    kPropertyEnabled = 53,
    kPropertyText = 54,
    kPropertyFont = 55,
    kPropertyFontTTF = 56,
    kPropertyFontSize = 57,
    kPropertyTextWidth = 58,
    kPropertyTextAlign = 59,
    kPropertyCallback = 60,
    kPropertyScaleEffect = 61,
    kPropertySound = 62,
    kPropertyPath = 63,
    kPropertyTemplate = 64,
    kPropertyCols = 65,
    kPropertyAlignStartPos = 66,
    kPropertyGridSize = 67,
    kPropertyScissorRect = 68,
    kPropertyScissorEnabled = 69,
    kPropertyScrollEnabled = 70,
    kPropertyAllowScrollByX = 71,
    kPropertyAllowScrollByY = 72,
    kPropertyDelayOnActivate = 73,
    kPropertyFolder = 74,
    kPropertyDuration = 75,
    kPropertyHotLocalisation = 76,
    kPropertyMidpoint = 77,
    kPropertyPercent = 78,
    kPropertyBarRate = 79,
    kPropertyProgressType = 80,
    kPropertyResource = 81,
    kPropertyUser = 85,
};

// Node building ---------------------------------------------------------------------------------------

// The node built from the file's root element; empty when the file gives no root.
IntrusivePtr<Node> load_node(const std::string& path);
// Built from the template file (then this element applied over it), or by "type" through the factory.
// A root that is a NodeExt sits on the loading stack while it loads.
IntrusivePtr<Node> load_node(const pugi::xml_node& element);
// Empty as well when the root is no T.
template <typename T>
IntrusivePtr<T> load_node(const std::string& path) {
    return IntrusivePtr<T>(load_node(path));
}

// The node a child element stands for: its template (fromTemplate := true), else the node its "path"
// names under the parent, else the parent's child of its "name", else a new node of its "type".
IntrusivePtr<Node> getorbuild_node(Node* parent, const pugi::xml_node& element, bool& fromTemplate);

// Applies the element to an existing node: its template chain first (unless ignored), then its
// attributes as properties, then its child elements by tag.
void load(Node* node, const pugi::xml_node& element, bool ignoreTemplate);

// One event: the element's tag is its factory key; attributes (macro-expanded) go to setParam and child
// elements to loadXmlEntity. Empty for a tag that is no registered event.
IntrusivePtr<EventBase> load_event(const pugi::xml_node& element);

// The innermost description file being loaded, as its loader named it; empty outside a load.
std::string loading_file();

// The factory key a file would be built with, following root templates; empty when none is found.
std::string get_node_type(const std::string& path);

// The loading stack ----------------------------------------------------------------------------------

// Objects loading their own descriptions, the most recent at the back.
extern std::deque<NodeExt*> loading_stack;

// The caller takes one reference of the object's node for the entry; pop releases it.
void push_loading_stack(NodeExt* object);
void pop_loading_stack();

// The first answer of the stack's objects, from the top down; empty when none knows the description.
ccMenuCallback get_callback(const std::string& description);

// The property table ---------------------------------------------------------------------------------

// Name -> id; a name met for the first time is added with id 0, which nobody handles.
extern std::map<std::string, int> properties;

void init_properties();
// A name already in the table keeps its id. Does not fill the built-ins, so it may run first.
void add_property(const std::string& name, int id);
// The first name with the id, or the empty text.
std::string get_property_name(int id);

// By name: the table's id, then the node's name hook with the value as written. "template" is false.
bool set_property(Node* node, const std::string& name, const std::string& value);
// By id, with the macro-expanded value: the node's id hook, then the table. True when handled (a row
// for another class of node is handled and does nothing).
bool set_property(Node* node, int id, const std::string& value);

// A number property's value through its row of the screens' table (`name` under `element`), told with the
// file being loaded when out of its bound: cut to it, or empty when refused (the property stays as it was).
std::optional<double> number_property(const std::string& name, const std::string& value,
                                      const char* element = "node");

// A place, size, scale or anchor as a node's setter reads it (its screen forms included), each coordinate
// held to the row of `name` ("pos", "size", "scale" or "center"): empty, and told, when one is no finite
// number or past its bound.
std::optional<Vec2> point_property(const char* name, const std::string& text);

}  // namespace xmlLoader

NS_CC_END
