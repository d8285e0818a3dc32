/*
 * Holds the loader's two pieces of shared state, a stack of objects and a table from property
 * names to ids. The lookups of nodes, events, callbacks and names give back empty results, and
 * both forms of set_property answer false.
 */
#include "framework/xmlLoader.h"

#include "framework/NodeExt.h"

NS_CC_BEGIN

namespace xmlLoader {

// Raw pointers: the stack does not own its objects, so each must outlive its stay here.
std::deque<NodeExt*> loading_stack;
std::map<std::string, int> properties;

IntrusivePtr<Node> load_node(const std::string&) {
    return IntrusivePtr<Node>();
}
IntrusivePtr<Node> load_node(const pugi::xml_node&) {
    return IntrusivePtr<Node>();
}
IntrusivePtr<Node> getorbuild_node(Node*, const pugi::xml_node&, bool&) {
    return IntrusivePtr<Node>();
}
void load(Node*, const pugi::xml_node&, bool) {}
IntrusivePtr<EventBase> load_event(const pugi::xml_node&) {
    return IntrusivePtr<EventBase>();
}
std::string get_node_type(const std::string&) {
    return std::string();
}
void push_loading_stack(NodeExt* object) {
    loading_stack.push_back(object);
}
// The check matters because pop_back on an empty deque is undefined.
void pop_loading_stack() {
    if (!loading_stack.empty()) loading_stack.pop_back();
}
ccMenuCallback get_callback(const std::string&) {
    return ccMenuCallback();
}
void init_properties() {}
// emplace keeps the first id of a name: "a" added as 5 and then as 7 stays 5.
void add_property(const std::string& name, int id) {
    properties.emplace(name, id);
}
std::string get_property_name(int) {
    return std::string();
}
bool set_property(Node*, const std::string&, const std::string&) {
    return false;
}
bool set_property(Node*, int, const std::string&) {
    return false;
}

}  // namespace xmlLoader

NS_CC_END
