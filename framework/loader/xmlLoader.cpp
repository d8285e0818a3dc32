/*
 * Turns node descriptions into engine nodes. A path goes through load_node, which opens and parses
 * the file, and builds the root from its template or through the factory. load then applies
 * templates, attributes and child elements, and loadEntity brings child nodes back through
 * getorbuild_node and load, so the recursion follows the XML. The guards OpenFile, NestedElement
 * and OneLoad bound that recursion through counters shared by the whole file, and each must live
 * as a local for as long as the work it covers. Those counters and the loading stack are plain
 * unlocked globals, so loads must not run on two threads at once.
 */
#include "framework/loader/xmlLoader.h"

#include <filesystem>
#include <set>
#include <vector>

#include "framework/foundations/Factory.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/loader/NodeExt.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/loader/xmlLoaderGuard.h"

NS_CC_BEGIN

namespace xmlLoader {

std::deque<NodeExt*> loading_stack;

namespace {

// Diagnostics that only a debugging session wants: silent, arguments not even evaluated.
#define KAV_LOADER_TRACE(...) ((void)0)

// The files being loaded, outermost first (as written, and as the file they name), and how deep elements
// are nested right now.
struct OpenEntry {
    // Kept for log lines and for loading_file(), which give the name as the description wrote it.
    std::string written;
    // The fileKey() form, the one compared when looking for a cycle.
    std::string file;
};
std::vector<OpenEntry> openFiles;

// One spelling for every way of writing a file's name ("ini//a.xml", "ini/./a.xml", the full path), so a
// cycle cannot hide behind another spelling.
std::string fileKey(const std::string& path) {
    // When no full path comes back, the path as written serves as the key, so a missing file still
    // has one. The normalising works on the text alone: "ini/x/../a.xml" becomes "ini/a.xml"
    // without asking the disk.
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return std::filesystem::path(full.empty() ? path : full).lexically_normal().string();
}
// Counts the live NestedElement guards across all open files, so a template's elements add to the
// depth of the element that named it.
int nesting = 0;
constexpr size_t kMaxOpenFiles = 32;
constexpr int kMaxNesting = 160;
// The largest shipped screen builds fewer than 400 nodes in one load.
constexpr size_t kMaxNodesPerLoad = 10000;
// The number of live OneLoad guards. The node count below belongs to the outermost one and is
// shared by every load nested in it.
int loadDepth = 0;
size_t nodesBuilt = 0;
bool nodeBoundTold = false;

std::string attributeOf(const pugi::xml_node& element, const char* name) {
    // A missing attribute reads as the empty text, so callers cannot tell it from one written
    // empty and treat both as not given.
    return element.attribute(name).as_string();
}

// Attributes the loader itself reads to find or build a node, or that a parent reads off its child: no
// property of the node.
bool isLoaderAttribute(const std::string& name) {
    // set_property answers false for "template", so without its entry here each templated element
    // would be reported as carrying an unknown property.
    static const std::set<std::string> names = {"template", "path", "ratio", "offset"};
    return names.count(name) != 0;
}

// A property that no class of the node registers is dropped: told once per file and name, with the node.
void reportUnknownProperty(const Node* node, const pugi::xml_node& element, const std::string& name) {
    const std::string file = openFiles.empty() ? std::string() : openFiles.back().written;
    // The "property " prefix keeps this key apart from the "element " key used for elements, so an
    // attribute and a tag of the same name are each told once.
    tellOncePerFile(file, "property " + name,
                    (file.empty() ? std::string("xmlLoader") : file) + ": no class of node [" +
                        (node ? node->getName() : std::string()) + "] takes the property [" + name +
                        "]. xml node path: [" + elementPath(element) + "]");
}

// True when the node is the parent or one of its ancestors: adding it would close a loop in the tree.
bool isAncestorOrSelf(const Node* node, const Node* parent) {
    // Starts at the parent itself, which covers a node offered as its own child. A null parent
    // gives false.
    for (const Node* n = parent; n; n = n->getParent())
        if (n == node) return true;
    return false;
}

// A node the description wants to hang under the parent; refused when that would break the tree.
bool mayAdopt(Node* parent, Node* node, const pugi::xml_node& element) {
    // A Scene is refused wherever it would go, as it is the root of a tree and not a part of one.
    if (isAncestorOrSelf(node, parent) || dynamic_cast<Scene*>(node)) {
        log("xmlLoader: node cannot become a child of itself or its descendants. xml node path: [%s]",
            elementPath(element).c_str());
        return false;
    }
    return true;
}

// A document that did not load and one without a root element both come out as the null node, so
// callers need a single test.
pugi::xml_node rootOf(const SharedXmlDocument& doc) {
    return doc ? doc->document_element() : pugi::xml_node();
}

// Only "node" elements are read here. Each child is loaded before it is attached, so addChild gets
// the z order its properties have set. A node that already has a parent, such as one found by name
// or path, is changed in place and not moved.
void loadChildren(Node* parent, const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children("node")) {
        bool fromTemplate = false;
        IntrusivePtr<Node> node = getorbuild_node(parent, child, fromTemplate);
        if (!node) continue;
        load(node, child, fromTemplate);
        if (!node->getParent() && mayAdopt(parent, node, child))
            parent->addChild(node, node->getLocalZOrder());
    }
}

// Takes child elements of any tag. Ratio and offset can only be given through this addChild, so a
// node that already has a parent is detached and added again. Detaching without cleanup keeps its
// running actions, and the local pointer keeps the node alive meanwhile.
void loadParallaxChildren(ParallaxNode* parallax, const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const Vec2 ratio = strToPoint(attributeOf(child, "ratio"));
        const Vec2 offset = strToPoint(attributeOf(child, "offset"));
        bool fromTemplate = false;
        IntrusivePtr<Node> node = getorbuild_node(parallax, child, fromTemplate);
        if (!node) continue;
        load(node, child, fromTemplate);
        if (!mayAdopt(parallax, node, child)) continue;
        if (node->getParent()) node->removeFromParentAndCleanup(false);
        parallax->addChild(node, node->getLocalZOrder(), ratio, offset);
    }
}

void loadScrollMenuItems(ScrollMenu* menu, const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = attributeOf(child, "name");
        IntrusivePtr<Node> item(menu->getItemByName(name));
        // An item found by name costs nothing from the node bound; only one about to be created is
        // counted.
        if (!item && !mayBuildNode(child)) continue;
        if (!item) {
            item = menu->createItem(
                expand_macros(attributeOf(child, "imageN")), expand_macros(attributeOf(child, "imageS")),
                expand_macros(attributeOf(child, "imageD")), expand_macros(attributeOf(child, "font")),
                expand_macros(attributeOf(child, "text")), ccMenuCallback());
        }
        // The template is not ignored here, since createItem did not look at it: load applies the
        // template to the item first, then the item's own attributes.
        if (item) load(item, child, false);
    }
    // Runs once after the loop, so the layout sees every item with its properties applied.
    menu->align(menu->getCols());
}

void loadUnclippedChildren(ScrollMenu* menu, const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children("node")) {
        bool fromTemplate = false;
        IntrusivePtr<Node> node = getorbuild_node(menu, child, fromTemplate);
        if (!node) continue;
        load(node, child, fromTemplate);
        // A direct child of the menu stays where it is. One that hangs elsewhere is moved, but
        // only after mayAdopt agrees, so a refused node keeps its old parent.
        if (node->getParent() == menu || !mayAdopt(menu, node, child)) continue;
        if (node->getParent()) node->removeFromParentAndCleanup(false);
        menu->addChildToSelf(node, node->getLocalZOrder());
    }
}

// An element that no class of the node reads is dropped: told once per file and name.
void reportUnknownElement(const Node* node, const pugi::xml_node& element) {
    const std::string file = openFiles.empty() ? std::string() : openFiles.back().written;
    tellOncePerFile(file, std::string("element ") + element.name(),
                    (file.empty() ? std::string("xmlLoader") : file) + ": no class of node [" +
                        (node ? node->getName() : std::string()) + "] reads the element [" + element.name() +
                        "]. xml node path: [" + elementPath(element) + "]");
}

// The child elements of a node element, by tag.
void loadEntity(Node* node, const pugi::xml_node& child) {
    // The tags are tried in a fixed order, and loadXmlEntity comes last, so a class cannot take
    // over "children", "items", "children_nonscissor", "actions" or "events" through that hook. On
    // a node that is no NodeExt, "actions" and "events" are reported as unknown.
    const std::string tag = child.name();
    NodeExt* ext = dynamic_cast<NodeExt*>(node);
    if (tag == "children") {
        if (auto* parallax = dynamic_cast<ParallaxNode*>(node))
            loadParallaxChildren(parallax, child);
        else
            loadChildren(node, child);
        return;
    }
    if (tag == "items" || tag == "children_nonscissor") {
        if (auto* menu = dynamic_cast<ScrollMenu*>(node)) {
            if (tag == "items")
                loadScrollMenuItems(menu, child);
            else
                loadUnclippedChildren(menu, child);
        }
        return;
    }
    if (!ext) {
        reportUnknownElement(node, child);
        return;
    }
    if (tag == "actions")
        ext->loadActions(child);
    else if (tag == "events")
        ext->loadEvents(child);
    else if (!ext->loadXmlEntity(tag, child))
        reportUnknownElement(node, child);
}

}  // namespace

// Guards ----------------------------------------------------------------------------------------------

OpenFile::OpenFile(const std::string& path) {
    const std::string key = fileKey(path);
    bool open = false;
    for (const OpenEntry& entry : openFiles)
        open = open || entry.file == key;
    // If a.xml names b.xml and b.xml names a.xml, the second a.xml finds its key in the list and
    // is refused, and the log shows "a.xml > b.xml > a.xml". With 32 files open, a 33rd is refused
    // too. A refused guard adds no entry, so callers must test ok() before they read the file.
    if (open || openFiles.size() >= kMaxOpenFiles) {
        std::string chain;
        for (const OpenEntry& entry : openFiles)
            chain += entry.written + " > ";
        chain += path;
        log(open ? "xmlLoader: description includes itself [%s]"
                 : "xmlLoader: descriptions nested too deep [%s]",
            chain.c_str());
        return;
    }
    openFiles.push_back(OpenEntry{path, key});
    _ok = true;
}

OpenFile::~OpenFile() {
    // Removes the last entry, which is this guard's own only while guards end in the reverse order
    // of their making.
    if (_ok) openFiles.pop_back();
}

NestedElement::NestedElement(const pugi::xml_node& element) {
    // With 160 guards alive the next is refused, and load then returns without applying anything
    // of that element.
    if (nesting >= kMaxNesting) {
        log("xmlLoader: elements nested too deep. xml node path: [%s]", elementPath(element).c_str());
        return;
    }
    ++nesting;
    _ok = true;
}

NestedElement::~NestedElement() {
    if (_ok) --nesting;
}

OneLoad::OneLoad() {
    // Only the outermost guard sees zero and starts a fresh count. A reset by a nested one would
    // let each template or child begin again with the full allowance.
    if (loadDepth++ > 0) return;
    nodesBuilt = 0;
    nodeBoundTold = false;
}

OneLoad::~OneLoad() {
    --loadDepth;
}

// A true answer has already used up one node, so ask once per node, just before building it. The
// 10000th request passes and the next is refused.
bool mayBuildNode(const pugi::xml_node& element) {
    if (nodesBuilt < kMaxNodesPerLoad) {
        ++nodesBuilt;
        return true;
    }
    if (!nodeBoundTold) {
        log("xmlLoader: one load of [%s] builds more than %zu nodes, the rest are left out. xml node path: "
            "[%s]",
            openFiles.empty() ? "" : openFiles.front().written.c_str(), kMaxNodesPerLoad,
            elementPath(element).c_str());
        nodeBoundTold = true;
    }
    return false;
}

std::string elementPath(const pugi::xml_node& element) {
    return element.path('/');
}

// Node building ---------------------------------------------------------------------------------------

IntrusivePtr<Node> load_node(const std::string& path) {
    OneLoad one;
    OpenFile file(path);
    if (!file.ok()) return IntrusivePtr<Node>();
    // Both the file guard and doc must outlive the call below: the guard so that nested loads see
    // this file as open, doc because pugixml nodes are mere handles into their document.
    SharedXmlDocument doc = loadSharedXmlDocument(path);
    pugi::xml_node root = rootOf(doc);
    if (!root) return IntrusivePtr<Node>();
    return load_node(root);
}

IntrusivePtr<Node> load_node(const pugi::xml_node& element) {
    if (!element) return IntrusivePtr<Node>();
    OneLoad one;
    const std::string type = attributeOf(element, "type");
    const std::string templatePath = attributeOf(element, "template");

    if (!templatePath.empty()) {
        IntrusivePtr<Node> node = load_node(templatePath);
        // The template is already built in, so it is ignored here and the element is laid over it:
        // x="10" in the template and x="20" here give 20.
        if (node) load(node, element, true);
        return node;
    }

    if (type.empty())
        log("xmlLoader (load_node): empty type. xml node path: [%s]", elementPath(element).c_str());
    if (!mayBuildNode(element)) return IntrusivePtr<Node>();
    IntrusivePtr<Node> node = Factory::getInstance()->build<Node>(type);
    if (!node) return node;

    NodeExt* ext = dynamic_cast<NodeExt*>(node.get());
    if (ext) {
        // This is the reference pop_loading_stack gives back through asNode(), so asNode() must
        // return this same node. The push comes before load, so that callbacks named in the root's
        // own attributes can be answered by it.
        node->retain();
        push_loading_stack(ext);
    }
    load(node, element, false);
    if (ext) pop_loading_stack();
    return node;
}

IntrusivePtr<Node> getorbuild_node(Node* parent, const pugi::xml_node& element, bool& fromTemplate) {
    OneLoad one;
    const std::string type = attributeOf(element, "type");
    const std::string name = attributeOf(element, "name");
    const std::string path = attributeOf(element, "path");
    const std::string templatePath = attributeOf(element, "template");

    if (!templatePath.empty()) {
        IntrusivePtr<Node> node = load_node(expand_macros(templatePath));
        // fromTemplate is only ever set to true, so callers start it at false. A template that
        // gives no node falls through to path, name and type.
        if (node) {
            fromTemplate = true;
            return node;
        }
    }
    if (parent && !path.empty()) {
        if (Node* node = getNodeByPath(parent, path)) return IntrusivePtr<Node>(node);
    }
    // Lets an element laid over a template adjust what the template built: where the parent
    // already has a child "ok", an element with name="ok" changes that child and adds no second
    // one.
    if (parent && !name.empty()) {
        if (Node* node = parent->getChildByName(name)) return IntrusivePtr<Node>(node);
    }
    if (type.empty())
        log("xmlLoader (getorbuild_node): empty type. xml node path: [%s]", elementPath(element).c_str());
    if (!mayBuildNode(element)) return IntrusivePtr<Node>();
    // The new node comes back bare: the caller applies the element and attaches it.
    return Factory::getInstance()->build<Node>(type);
}

void load(Node* node, const pugi::xml_node& element, bool ignoreTemplate) {
    if (!node || !element) return;
    OneLoad one;
    NestedElement level(element);
    if (!level.ok()) return;
    IntrusivePtr<Node> hold(node);  // a property or an event may take the node from its parent

    if (!ignoreTemplate) {
        const std::string templatePath = attributeOf(element, "template");
        if (!templatePath.empty()) {
            // A refused file, such as one that includes itself, is skipped, and the element's own
            // attributes and children are still applied.
            OpenFile file(templatePath);
            if (file.ok()) {
                SharedXmlDocument doc = loadSharedXmlDocument(templatePath);
                pugi::xml_node root = rootOf(doc);
                // The root's own template is followed in turn, so the farthest template is applied
                // first and the nearest element last. With x of 1, 2 and 3 along such a chain, the
                // element's own 3 stays.
                if (root) load(node, root, false);
            }
        }
    }
    // Properties are set in the order they are written, and before any child element is read.
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string name = attribute.name();
        if (set_property(node, name, attribute.value()) || isLoaderAttribute(name)) continue;
        // A property link forwards the value to its target and answers false all the same.
        NodeExt* ext = dynamic_cast<NodeExt*>(node);
        if (!ext || !ext->getPropertyLinks().count(name)) reportUnknownProperty(node, element, name);
    }
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) loadEntity(node, child);
}

IntrusivePtr<EventBase> load_event(const pugi::xml_node& element) {
    if (!element) return IntrusivePtr<EventBase>();
    IntrusivePtr<EventBase> event = Factory::getInstance()->build<EventBase>(element.name());
    if (!event) return event;
    // Parameters are set before the child elements are handed over, so the event's loadXmlEntity
    // can rely on them.
    for (pugi::xml_attribute attribute : element.attributes())
        event->setParam(attribute.name(), expand_macros(attribute.value()));
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) event->loadXmlEntity(child.name(), child);
    return event;
}

std::string loading_file() {
    return openFiles.empty() ? std::string() : openFiles.back().written;
}

std::string get_node_type(const std::string& path) {
    std::set<std::string> visited;
    std::string file = path;
    // For a.xml with only a template b.xml, whose root has type "menuext", the second round
    // returns "menuext". A name met twice ends the loop. No node is built and no file is marked as
    // open.
    while (visited.insert(file).second) {
        SharedXmlDocument doc = loadSharedXmlDocument(file);
        pugi::xml_node root = rootOf(doc);
        if (!root) return std::string();
        const std::string type = attributeOf(root, "type");
        if (!type.empty()) return type;
        file = attributeOf(root, "template");
        if (file.empty()) return std::string();
    }
    log("xmlLoader (get_node_type): template cycle [%s]", file.c_str());
    return std::string();
}

// The loading stack ----------------------------------------------------------------------------------

void push_loading_stack(NodeExt* object) {
    if (object) loading_stack.push_back(object);
}

void pop_loading_stack() {
    if (loading_stack.empty()) {
        log("xmlLoader: pop_loading_stack on an empty stack");
        return;
    }
    NodeExt* top = loading_stack.back();
    loading_stack.pop_back();
    // The entry leaves the stack before the release, which may destroy the node, so the stack
    // never holds a dangling pointer.
    if (Node* node = top->asNode()) node->release();
}

ccMenuCallback get_callback(const std::string& description) {
    // Going from the back lets an inner object answer before the ones that contain it.
    for (auto entry = loading_stack.rbegin(); entry != loading_stack.rend(); ++entry) {
        ccMenuCallback callback = (*entry)->getCallback(description);
        if (callback) return callback;
    }
    return ccMenuCallback();
}

}  // namespace xmlLoader

NS_CC_END
