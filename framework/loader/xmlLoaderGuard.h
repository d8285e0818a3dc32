// Bounds on what a node description can make the loader do: the files being loaded (a file met again
// while it loads is a template or include cycle), the nesting of applied elements, and the nodes one load
// builds (files that each use the next many times as a template multiply without any cycle).
#pragma once

#include <string>

#include <pugixml.hpp>

#include "cocos2d.h"

NS_CC_BEGIN

namespace xmlLoader {

// Marks a description file as being loaded for as long as it lives. A file already open, or one more
// than the nesting allows, is refused: the chain is logged in square brackets and ok() is false.
class OpenFile {
public:
    explicit OpenFile(const std::string& path);
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool ok() const { return _ok; }

private:
    bool _ok = false;
};

// Counts one level of element nesting while it lives; refused beyond the limit (logged with the element's
// path).
class NestedElement {
public:
    explicit NestedElement(const pugi::xml_node& element);
    ~NestedElement();
    NestedElement(const NestedElement&) = delete;
    NestedElement& operator=(const NestedElement&) = delete;

    bool ok() const { return _ok; }

private:
    bool _ok = false;
};

// One call into the loader from outside it, for as long as it lives; the outermost one starts the count
// of the nodes it builds.
class OneLoad {
public:
    OneLoad();
    ~OneLoad();
    OneLoad(const OneLoad&) = delete;
    OneLoad& operator=(const OneLoad&) = delete;
};

// Counts a node the element is about to build; false past the bound of one load, logged once per load
// with the outermost file and the element's path.
bool mayBuildNode(const pugi::xml_node& element);

// "/root/children/node": the element names from the document root, for messages.
std::string elementPath(const pugi::xml_node& element);

}  // namespace xmlLoader

NS_CC_END
