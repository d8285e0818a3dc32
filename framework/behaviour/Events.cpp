/*
 * Carries out the events that node descriptions declare. setParam and loadXmlEntity store the
 * configuration first; execute, which may run many times, then acts on it, in most events on a
 * target found from the context. Without that target nothing is changed. Sounds and scenes go
 * through replaceable hooks, player() and sceneFactory. A delayed sound start or the end of a loop
 * is left to the Scheduler, under keys that belong to the event object.
 */
#include "framework/behaviour/Events.h"

#include <cstdlib>

#include "framework/documents/SchemaReader.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Macroses.h"
#include "framework/loader/NodeExt.h"
#include "framework/loader/PropertySchema.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"

#if __has_include("framework/resources/AudioEngine.h")
#include "framework/resources/AudioEngine.h"
#define KAV_EVENTS_AUDIOENGINE 1
#endif

NS_CC_BEGIN

namespace {

std::string contextName(NodeExt* context) {
    Node* node = context ? context->asNode() : nullptr;
    return node ? node->getName() : std::string();
}

}  // namespace

// Actions ---------------------------------------------------------------------------------------------

void EventAction::execute(NodeExt* context) {
    IntrusivePtr<Action> stored = context ? context->getAction(_actionName) : IntrusivePtr<Action>();
    Node* target = getTarget(context);
    if (!target)
        log("EventAction::execute: cannot find target. context: [%s], path: [%s]",
            contextName(context).c_str(), getTargetPath().c_str());
    if (!stored)
        log("EventAction::execute: cannot find action. context: [%s], action name: [%s]",
            contextName(context).c_str(), _actionName.c_str());
    if (!target || !stored) return;
    // The tag comes from the stored action, not from the clone, so a separate stop event that
    // looks up the same stored action arrives at the same tag and finds the clone started by a run
    // event.
    const int tag = static_cast<int>(stored->getObjectId());
    if (_state == "run") {
        // A clone is run because a running action is tied to one target and keeps its own
        // progress; the stored one stays reusable.
        Action* copy = stored->clone();
        if (!copy) return;
        copy->setTag(tag);
        target->runAction(copy);
    } else if (_state == "stop") {
        target->stopActionByTag(tag);
    }
}

void EventAction::setParam(const std::string& name, const std::string& value) {
    if (name == "action")
        _actionName = value;
    else if (name == "state")
        _state = value;
    else
        EventBase::setParam(name, value);
}

std::string EventAction::getParam(const std::string& name) {
    return name == "action" ? _actionName : std::string();
}

bool EventRunAction::init() {
    // Only a starting value: a "state" parameter set later replaces it.
    _state = "run";
    return true;
}

bool EventStopAction::init() {
    _state = "stop";
    return true;
}

void EventStopAllAction::execute(NodeExt* context) {
    if (Node* target = getTarget(context)) target->stopAllActions();
}

// Properties ------------------------------------------------------------------------------------------

void EventSetProperty::execute(NodeExt* context) {
    Node* target = getTarget(context);
    if (!target) return;
    // Id 0 marks a name not found in the property table. By id, macros are expanded here at each
    // execution, so the value follows their current meaning; by name the raw text is passed on.
    if (_propertyId != 0)
        xmlLoader::set_property(target, _propertyId, xmlLoader::expand_macros(_value));
    else
        xmlLoader::set_property(target, _propertyName, _value);
}

void EventSetProperty::setParam(const std::string& name, const std::string& value) {
    if (name == "property") {
        // Filled on first need; with an empty table every property would be taken as one set by
        // name.
        if (xmlLoader::properties.empty()) xmlLoader::init_properties();
        auto known = xmlLoader::properties.find(value);
        _propertyId = known == xmlLoader::properties.end() ? 0 : known->second;
        _propertyName = value;
    } else if (name == "value") {
        _value = value;
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventSetProperty::getParam(const std::string&) {
    return std::string();
}

// Sound -----------------------------------------------------------------------------------------------

EventPlaySound::Player& EventPlaySound::player() {
#ifdef KAV_EVENTS_AUDIOENGINE
    // Shared by all sound events and returned by reference, so assigning to player() replaces the
    // front for every one of them.
    static Player front{[](const std::string& name, bool looped) {
                            return AudioEngine::getInstance()->playEffect(name, looped);
                        },
                        [](int id) { AudioEngine::getInstance()->stopEffect(id); }};
#else
    static Player front;  // no sound front built in: nothing plays until one is installed
#endif
    return front;
}

EventPlaySound::~EventPlaySound() = default;

// The object id keeps events apart and the half keeps start and stop apart: "play" on object 42
// gives "EventPlaySound::play42".
std::string EventPlaySound::key(const char* half) const {
    return std::string("EventPlaySound::") + half + toStr(getObjectId());
}

void EventPlaySound::execute(NodeExt*) {
    if (_predelay == 0) {
        play();
        return;
    }
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const std::string playKey = key("play");
    // A further execution during the pre-delay is ignored, so at most one start is pending.
    if (scheduler->isScheduled(playKey, this)) return;
    // The pending start holds the event; the scheduler lets go of it with the callable, also when it is
    // unscheduled or destroyed before the start comes.
    scheduler->schedule([self = IntrusivePtr<EventPlaySound>(this)](float) { self->play(); }, this, 0, 0,
                        _predelay, false, playKey);
}

void EventPlaySound::play() {
    const Player& front = player();
    _lastEffectId = front.play ? front.play(_sound, _looped) : -1;
    if (!_looped || _lastEffectId == -1) return;
    // Recorded before the check for a pending stop, so that stop covers this loop too. With a
    // duration of 2 s and loops started at 0 s and 1.5 s, both end at 2 s and the second plays for
    // 0.5 s.
    _loopsToStop.push_back(_lastEffectId);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const std::string stopKey = key("stop");
    if (scheduler->isScheduled(stopKey, this)) return;
    // Interval 0 and repeat 0 make it fire once, after _duration; the captured pointer keeps the
    // event alive until then.
    scheduler->schedule([self = IntrusivePtr<EventPlaySound>(this)](float) { self->stop(); }, this, 0, 0,
                        _duration, false, stopKey);
}

void EventPlaySound::stop() {
    const Player& front = player();
    std::vector<int> loops;
    // The list is emptied before the front is called, so a loop started during these calls waits
    // for the next stop and no id is handed over twice.
    loops.swap(_loopsToStop);
    if (front.stop)
        for (int id : loops)
            front.stop(id);
}

namespace {

// A number parameter through its row; `kept` when it is refused.
float eventNumber(const char* name, const std::string& value, float kept) {
    static const SchemaReader reader(kav::data::kEventParamSchema, "event");
    return static_cast<float>(reader.drawn("event", name, value).value_or(kept));
}

}  // namespace

void EventPlaySound::setParam(const std::string& name, const std::string& raw) {
    // Expanded once, when the parameter is set, unlike a property value given by id, which is
    // expanded at each execution.
    const std::string value = xmlLoader::expand_macros(raw);
    if (name == "sound")
        _sound = value;
    else if (name == "looped")
        _looped = strToBool(value);
    else if (name == "predelay")
        _predelay = eventNumber("predelay", value, _predelay);
    else if (name == "duration")
        _duration = eventNumber("duration", value, _duration);
    else if (name == "panoram")
        _panoram = eventNumber("panoram", value, _panoram);
}

std::string EventPlaySound::getParam(const std::string& name) {
    if (name == "sound") return _sound;
    if (name == "looped") return boolToStr(_looped);
    if (name == "predelay") return toStr(_predelay);
    if (name == "duration") return toStr(_duration);
    if (name == "panoram") return toStr(_panoram);
    return std::string();
}

// Scenes ----------------------------------------------------------------------------------------------

EventScene::SceneFactory EventScene::sceneFactory;

void EventScene::execute(NodeExt*) {
    Director* director = Director::getInstance();
    if (_action == "pop") {
        director->popScene();
        return;
    }
    // Checked before the factory is asked, so an unknown action makes no scene.
    if (_action != "push" && _action != "replace") return;
    IntrusivePtr<Scene> scene = sceneFactory ? sceneFactory(_scene) : IntrusivePtr<Scene>();
    // When the factory makes no scene, the running one stays in place.
    if (!scene) return;
    if (_action == "push")
        director->pushScene(scene);
    else
        director->replaceScene(scene);
}

void EventScene::setParam(const std::string& name, const std::string& value) {
    if (name == "action")
        _action = value;
    else if (name == "scene")
        _scene = value;
    else
        EventBase::setParam(name, value);
}

std::string EventScene::getParam(const std::string&) {
    return std::string();
}

// Nodes -----------------------------------------------------------------------------------------------

void EventCreateNode::execute(NodeExt* context) {
    Node* parent = getTarget(context);
    if (!parent) return;
    // A prepared node that is still attached somewhere is left alone, so repeated executions do
    // not add it twice.
    for (const IntrusivePtr<Node>& node : _nodes)
        if (node && !node->getParent()) place(node, parent, context);
    for (const std::string& file : _files) {
        if (Node* contextNode = context ? context->asNode() : nullptr) contextNode->retain();
        xmlLoader::push_loading_stack(context);
        IntrusivePtr<Node> node = xmlLoader::load_node(file);
        if (context) xmlLoader::pop_loading_stack();
        if (node) place(node, parent, context);
    }
}

void EventCreateNode::place(Node* node, Node* parent, NodeExt* context) const {
    parent->addChild(node);
    if (_method == 0) {
        Node* contextNode = context ? context->asNode() : nullptr;
        const Vec2 origin = contextNode ? contextNode->getPosition() : Vec2::ZERO;
        // The node's own position counts as a further offset: context (100, 50), offset (10, 0)
        // and node (5, 5) give (115, 55). Without a context node the origin is (0, 0).
        node->setPosition(origin + _offset + node->getPosition());
    }
    // Computed after the position is set, as it uses the final y. Lower nodes get a higher order:
    // with an additional order of 10, y 55 gives -45 and y 20 gives -10, so the second is drawn in
    // front.
    node->setLocalZOrder(clampToInt(static_cast<float>(_additionalZOrder) - node->getPositionY()));
}

void EventCreateNode::setParam(const std::string& name, const std::string& value) {
    if (name == "posinfo_offset")
        _offset = strToPoint(value);
    else if (name == "posinfo_method")
        _method = 0;
    else if (name == "additionalzorder")
        _additionalZOrder = static_cast<int>(eventNumber("additionalzorder", value, _additionalZOrder));
    EventBase::setParam(name, value);
}

std::string EventCreateNode::getParam(const std::string&) {
    return std::string();
}

// Returns true for the tags it takes. Nodes given inline are built now, once; a "path" stores just
// the file name, which is loaded at each execution.
bool EventCreateNode::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "node") {
        _nodes.push_back(xmlLoader::load_node(element));
        return true;
    }
    if (tag == "nodes") {
        // Text and comments between the elements are skipped.
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) _nodes.push_back(xmlLoader::load_node(child));
        return true;
    }
    if (tag == "path") {
        _files.push_back(element.attribute("file").as_string());
        return true;
    }
    return false;
}

NS_CC_END
