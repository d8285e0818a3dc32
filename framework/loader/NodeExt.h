// The mix-in that makes an engine node loadable from its node description: named event lists and
// actions, property links, free parameters, callback descriptions and child elements of its own.
//
// A class combines an engine node class with NodeExt, returns itself from asNode(), makes its one init()
// override both bases' init, loads its description with load(), claims properties in setProperty(),
// answers its own callback descriptions in getCallback() and takes its own child tags in
// loadXmlEntity(), handing everything else to the base. Overriding one setProperty or load hides the
// others: add `using NodeExt::setProperty;` / `using NodeExt::load;`.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/loader/EventBase.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/LifeToken.h"
#include "framework/foundations/ParamCollection.h"

NS_CC_BEGIN

class NodeExt {
public:
    // A property of this object forwarded to a node inside it.
    struct PropertyLink {
        std::string name;      // the property as written on this object
        std::string target;    // node path below this object's node
        std::string property;  // the property name on the target
    };

    NodeExt() = default;
    NodeExt(const NodeExt&) = delete;
    NodeExt& operator=(const NodeExt&) = delete;

    // The object as its engine node; null for an object that is no node.
    virtual Node* asNode() { return nullptr; }
    // "runevent:<name>" runs that event list; "openurl:<address>" opens nothing on the desktop. Empty for
    // an unknown description. The callbacks refer to this object without holding it and do nothing once
    // it is gone (a button placed outside its context may outlive it); subclasses answering their own
    // descriptions capture _life.watch() beside this in the same way.
    virtual ccMenuCallback getCallback(const std::string& description);
    virtual ~NodeExt();
    virtual bool init() { return true; }
    // Applies the element to this object's node while the object is on the loading stack, so callback
    // descriptions in it are answered by this object.
    virtual void load(const pugi::xml_node& root);
    // The file's root element; false (nothing applied) when the file gives no root element.
    virtual bool load(const std::string& path);
    // directory + "/" (unless empty or already ending with one) + file.
    virtual bool load(const std::string& directory, const std::string& file);
    // The name hook, asked with the value as written for names the property table does not handle.
    // Base: forwards a linked property to its target; always false.
    virtual bool setProperty(const std::string& name, const std::string& value);
    // The id hook, asked first for every property with the macro-expanded value; true claims it.
    virtual bool setProperty(int id, const std::string& value);
    // A child element the loader does not know. Base: "paramcollection" and "propertylinks".
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element);

    // False, and nothing runs, when no list has the name.
    bool runEvent(const std::string& name);
    // Empty when no action is stored under the name.
    IntrusivePtr<Action> getAction(const std::string& name) const;
    // From this object's node through child tags; null when a step fails.
    Node* getNodeByTags(const std::vector<int>& tags);
    ParamCollection& getParamCollection() { return _params; }
    const ParamCollection& getParamCollection() const { return _params; }

    void loadEvents(const pugi::xml_node& element);
    void loadActions(const pugi::xml_node& element);
    void loadParams(const pugi::xml_node& element);
    void loadPropertyLinks(const pugi::xml_node& element);

    // For code that extends what the description gave.
    std::map<std::string, EventsList>& getEvents() { return _events; }
    std::map<std::string, IntrusivePtr<Action>>& getActions() { return _actions; }
    std::map<std::string, PropertyLink>& getPropertyLinks() { return _propertyLinks; }

protected:
    std::map<std::string, EventsList> _events;
    std::map<std::string, IntrusivePtr<Action>> _actions;
    std::map<std::string, PropertyLink> _propertyLinks;
    ParamCollection _params;
    // Watched by the callbacks this object gives out; see getCallback.
    LifeToken _life;
};

// A plain node that loads from data ("nodeext").
class NodeExt_ : public Node, public NodeExt {
public:
    NodeExt_() = default;
    bool init() override { return Node::init(); }
    Node* asNode() override { return this; }
};

// A menu that loads from data ("menuext").
class MenuExt : public Menu, public NodeExt {
public:
    MenuExt() = default;
    bool init() override { return Menu::init(); }
    Node* asNode() override { return this; }
};

NS_CC_END
