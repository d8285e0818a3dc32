#include "framework/loader/EventBase.h"

#include <optional>

#include "framework/documents/SchemaReader.h"
#include "framework/loader/NodeExt.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/PropertySchema.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

EventBase::~EventBase() = default;

void EventBase::setParam(const std::string& name, const std::string& value) {
    if (name == "targettags") {
        // Each step through its row: one that is no tag leaves the event without a target, as a step that
        // finds no node does, rather than leading to another node.
        const std::string file = xmlLoader::loading_file();
        const SchemaReader reader(kav::data::kEventParamSchema, file.empty() ? "event" : file);
        for (const std::string& piece : splitToVector(value, ',')) {
            const std::optional<double> tag = reader.value("event", "targettags", piece);
            if (piece.empty())
                log("%s targettags: a step without its tag [%s]", reader.file().c_str(), value.c_str());
            if (tag && !piece.empty())
                _targetTags.push_back(static_cast<int>(*tag));
            else
                _targetLost = true;
        }
    } else if (name == "target") {
        _targetPath = value;
    }
}

bool EventBase::loadXmlEntity(const std::string&, const pugi::xml_node&) {
    return false;
}

Node* EventBase::getTarget(NodeExt* context) {
    Node* node = context ? context->asNode() : nullptr;
    if (_targetLost) return nullptr;
    if (!_targetTags.empty()) return node ? cocos2d::getNodeByTags(node, _targetTags) : nullptr;
    if (_targetPath.empty()) return node;
    return node ? getNodeByPath(node, _targetPath) : nullptr;
}

const std::vector<int>& EventBase::getTargetTags() const {
    return _targetTags;
}

void EventBase::setTargetTags(const std::vector<int>& tags) {
    _targetTags = tags;
    _targetLost = false;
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
