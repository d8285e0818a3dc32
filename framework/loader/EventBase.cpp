#include "framework/loader/EventBase.h"

#include <cstdlib>

#include "framework/loader/NodeExt.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

EventBase::~EventBase() = default;

void EventBase::setParam(const std::string& name, const std::string& value) {
    if (name == "targettags") {
        for (const std::string& piece : splitToVector(value, ','))
            _targetTags.push_back(std::atoi(piece.c_str()));
    } else if (name == "target") {
        _targetPath = value;
    }
}

bool EventBase::loadXmlEntity(const std::string&, const pugi::xml_node&) {
    return false;
}

Node* EventBase::getTarget(NodeExt* context) {
    Node* node = context ? context->asNode() : nullptr;
    if (!_targetTags.empty()) return node ? cocos2d::getNodeByTags(node, _targetTags) : nullptr;
    if (_targetPath.empty()) return node;
    return node ? getNodeByPath(node, _targetPath) : nullptr;
}

const std::vector<int>& EventBase::getTargetTags() const {
    return _targetTags;
}

void EventBase::setTargetTags(const std::vector<int>& tags) {
    _targetTags = tags;
}

const std::string& EventBase::getTargetPath() const {
    return _targetPath;
}

void EventBase::setTargetPath(const std::string& path) {
    _targetPath = path;
}

void executeEvents(const EventsList& events, NodeExt* context) {
    // By index: an event may add to or clear the list it runs from.
    for (size_t i = 0; i < events.size(); ++i) {
        IntrusivePtr<EventBase> event = events[i];
        if (event) event->execute(context);
    }
}

NS_CC_END
