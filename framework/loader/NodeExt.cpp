/*
 * Lets a node be configured by XML and then act on what was read. The load methods lead to
 * xmlLoader, which works with this object on its loading stack, while loadEvents, loadActions,
 * loadParams and loadPropertyLinks fill maps keyed by name. Later calls draw on those maps:
 * runEvent executes a named list, getAction looks up an action, and setProperty forwards a linked
 * property to another node. getCallback turns a text into a menu callback that can lead back to
 * runEvent.
 */
#include "framework/loader/NodeExt.h"

#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/documents/XmlDocument.h"
#include "framework/loader/xmlLoader.h"
#include "framework/loader/xmlLoaderGuard.h"
#include "framework/loader/xmlLoaderServices.h"

NS_CC_BEGIN

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Property links may point back at their own object; each forwarding step counts against this.
int linkDepth = 0;
// Sixteen nested forwards may run; the next is refused and logged, so two links that name each
// other end instead of exhausting the stack.
constexpr int kMaxLinkDepth = 16;

}  // namespace

NodeExt::~NodeExt() = default;

ccMenuCallback NodeExt::getCallback(const std::string& description) {
    static const std::string kRunEvent = "runevent:";
    if (startsWith(description, "runevent:")) {
        const std::string name = description.substr(kRunEvent.size());
        // The name is copied and the watch tested because a menu item may fire after this object
        // is gone.
        return [alive = _life.watch(), this, name](Ref*) {
            if (!alive.expired()) runEvent(name);
        };
    }
    if (startsWith(description, "openurl")) {
        // The address follows "openurl:"; a description cut short has none.
        const std::string address = description.size() > 8 ? description.substr(8) : std::string();
        return [address](Ref*) { openUrl(address); };
    }
    // An empty function, which throws when called, so the caller has to test it first.
    return ccMenuCallback();
}

void NodeExt::load(const pugi::xml_node& root) {
    Node* node = asNode();
    if (!node || !root) return;
    node->retain();
    // Push and pop stay paired around the load, so a nested load leaves this object's entry on top
    // again when it ends.
    xmlLoader::push_loading_stack(this);
    xmlLoader::load(node, root, false);
    xmlLoader::pop_loading_stack();
}

bool NodeExt::load(const std::string& path) {
    // Lives until the return, so it also spans the load of the root element below.
    xmlLoader::OpenFile file(path);
    if (!file.ok()) return false;
    SharedXmlDocument doc = loadSharedXmlDocument(path);
    // A missing document and one without a root element both end as a null root, and the method
    // returns false before this object is changed.
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
    if (!root) return false;
    load(root);
    return true;
}

bool NodeExt::load(const std::string& directory, const std::string& file) {
    std::string path = directory;
    // An empty directory gets no slash, which would make the path absolute; "ini" with "a.xml"
    // gives "ini/a.xml".
    if (!path.empty() && path.back() != '/') path += '/';
    return load(path + file);
}

bool NodeExt::setProperty(const std::string& name, const std::string& value) {
    auto link = _propertyLinks.find(name);
    if (link == _propertyLinks.end()) return false;
    Node* node = asNode();
    // Resolved anew on each call, so a link may name a node that joined the tree after the link
    // was loaded.
    Node* target = node ? getNodeByPath(node, link->second.target) : nullptr;
    if (!target) return false;
    if (linkDepth >= kMaxLinkDepth) {
        log("NodeExt: property link loops [%s]", name.c_str());
        return false;
    }
    // Copied: the target's own hook may change this object's links.
    const std::string property = link->second.property;
    // Counts nesting, not calls: a property passed from one object to a second and on to a third
    // reaches 2 and is back at 0 afterwards.
    ++linkDepth;
    xmlLoader::set_property(target, property, value);
    --linkDepth;
    return false;
}

bool NodeExt::setProperty(int, const std::string&) {
    return false;
}

bool NodeExt::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "paramcollection") {
        loadParams(element);
        return true;
    }
    if (tag == "propertylinks") {
        loadPropertyLinks(element);
        return true;
    }
    // Event and action elements are not taken here; they have loaders of their own below.
    return false;
}

bool NodeExt::runEvent(const std::string& name) {
    auto list = _events.find(name);
    // LayerExt relies on this false to fall back on plain removal. True says only that the list
    // was run, not that its events had any effect.
    if (list == _events.end()) return false;
    // An event may reload this object's events or take its node off the tree: run a copy and hold the node.
    const EventsList events = list->second;
    IntrusivePtr<Node> hold(asNode());
    executeEvents(events, this);
    return true;
}

IntrusivePtr<Action> NodeExt::getAction(const std::string& name) const {
    auto found = _actions.find(name);
    return found == _actions.end() ? IntrusivePtr<Action>() : found->second;
}

Node* NodeExt::getNodeByTags(const std::vector<int>& tags) {
    Node* node = asNode();
    return node ? cocos2d::getNodeByTags(node, tags) : nullptr;
}

void NodeExt::loadEvents(const pugi::xml_node& element) {
    for (pugi::xml_node list : element.children()) {
        if (list.type() != pugi::node_element) continue;
        // A list comes to exist with its first event, so one whose events all failed does not count as
        // present (a layer without a working "disappearance" still removes itself).
        const std::string name = list.attribute("name").as_string();
        for (pugi::xml_node description : list.children()) {
            if (description.type() != pugi::node_element) continue;
            // Appended, so two lists of the same name join in file order, and loading again adds
            // to the earlier events instead of replacing them.
            if (IntrusivePtr<EventBase> event = xmlLoader::load_event(description))
                _events[name].push_back(event);
        }
    }
}

void NodeExt::loadActions(const pugi::xml_node& element) {
    for (pugi::xml_node description : element.children()) {
        if (description.type() != pugi::node_element) continue;
        // Assigned, not appended: of two actions with one name the later stays. Those without a
        // name share the empty key.
        _actions[description.attribute("name").as_string()] = xmlLoader::services::action(description);
    }
}

void NodeExt::loadParams(const pugi::xml_node& element) {
    for (pugi::xml_node param : element.children()) {
        if (param.type() != pugi::node_element) continue;
        pugi::xml_attribute value = param.attribute("value");
        // A value attribute wins even when it is empty; the element's text is read only when the
        // attribute is absent.
        _params[param.name()] = value ? value.value() : param.text().get();
    }
}

void NodeExt::loadPropertyLinks(const pugi::xml_node& element) {
    for (pugi::xml_node link : element.children()) {
        if (link.type() != pugi::node_element) continue;
        const std::string name = link.attribute("name").as_string();
        // Keyed by the name being set, so one name forwards to a single target and a repeated name
        // replaces the earlier link.
        _propertyLinks[name] =
            PropertyLink{name, link.attribute("target").as_string(), link.attribute("property").as_string()};
    }
}

NS_CC_END
