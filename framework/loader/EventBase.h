// Base of the data-driven events: small objects configured by one XML element that do one thing on a
// target node when a loadable node runs the list they belong to.
#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class NodeExt;

class EventBase : public Ref {
public:
    ~EventBase() override;

    // The event's work, done on getTarget(context) or wherever the concrete class chooses.
    virtual void execute(NodeExt* context) = 0;
    // "targettags": comma-separated tags appended to the tag list (one that is no whole number is told, and
    // the event has no target until the tags are set again); "target": a node path that replaces the target
    // path. Other names are ignored here.
    virtual void setParam(const std::string& name, const std::string& value);
    virtual std::string getParam(const std::string& name) = 0;
    // A child element of the event's description; the base takes none.
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element);
    // The tags win over the path; neither gives the context's own node; null when a step fails.
    virtual Node* getTarget(NodeExt* context);
    virtual const std::vector<int>& getTargetTags() const;
    virtual void setTargetTags(const std::vector<int>& tags);
    virtual const std::string& getTargetPath() const;
    virtual void setTargetPath(const std::string& path);

    // The factory builds events with create<T>(); classes with parameters of their own hide this one.
    bool init() { return true; }

protected:
    EventBase() = default;

private:
    std::vector<int> _targetTags;
    bool _targetLost = false;  // a tag written was no tag
    std::string _targetPath;
};

using EventsList = std::vector<IntrusivePtr<EventBase>>;

// Runs every event of the list in order, each held while it runs (an event may drop its own list).
void executeEvents(const EventsList& events, NodeExt* context);

NS_CC_END
