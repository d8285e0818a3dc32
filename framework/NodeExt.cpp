/*
 * Supplies the neutral behaviour of a loadable node: properties, entities, events and file loads
 * are answered with false, XML sections are ignored, and a callback lookup yields an empty
 * function.
 */
#include "framework/NodeExt.h"

#include "framework/NodeUtils.h"

NS_CC_BEGIN

NodeExt::~NodeExt() = default;

ccMenuCallback NodeExt::getCallback(const std::string&) {
    return ccMenuCallback();
}

void NodeExt::load(const pugi::xml_node&) {}

bool NodeExt::load(const std::string&) {
    return false;
}

bool NodeExt::load(const std::string& directory, const std::string& file) {
    std::string path = directory;
    // "ui" and "a.xml" give "ui/a.xml", while an empty directory leaves the bare file name and
    // does not turn it into a root path.
    if (!path.empty() && path.back() != '/') path += '/';
    return load(path + file);
}

bool NodeExt::setProperty(const std::string&, const std::string&) {
    return false;
}

bool NodeExt::setProperty(int, const std::string&) {
    return false;
}

bool NodeExt::loadXmlEntity(const std::string&, const pugi::xml_node&) {
    return false;
}

bool NodeExt::runEvent(const std::string&) {
    return false;
}

IntrusivePtr<Action> NodeExt::getAction(const std::string& name) const {
    auto found = _actions.find(name);
    return found == _actions.end() ? IntrusivePtr<Action>() : found->second;
}

Node* NodeExt::getNodeByTags(const std::vector<int>& tags) {
    Node* node = asNode();
    // The qualifier selects the free function; the bare name would find this method.
    return node ? cocos2d::getNodeByTags(node, tags) : nullptr;
}

void NodeExt::loadEvents(const pugi::xml_node&) {}
void NodeExt::loadActions(const pugi::xml_node&) {}
void NodeExt::loadParams(const pugi::xml_node&) {}
void NodeExt::loadPropertyLinks(const pugi::xml_node&) {}

NS_CC_END
