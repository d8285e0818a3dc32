// The framework's data-driven events: run or stop a stored action, set a property, play a sound, change
// scenes and add nodes. Each is built from one element of a node description by its factory key.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/loader/EventBase.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

// "action": runs a clone of the context's stored action on the target ("state" = "run"; every clone of
// one stored action carries the same tag) or stops one running clone ("stop"); any other state does
// nothing.
class EventAction : public EventBase {
public:
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

protected:
    std::string _actionName;
    std::string _state;
};

// "runaction"
class EventRunAction : public EventAction {
public:
    bool init();
};

// "stopaction"
class EventStopAction : public EventAction {
public:
    bool init();
};

// "stopallaction": the target stops all its actions.
class EventStopAllAction : public EventAction {
public:
    void execute(NodeExt* context) override;
};

// "setproperty": a property of the table by id, else by name (which loadable nodes may claim).
class EventSetProperty : public EventBase {
public:
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    int _propertyId = 0;
    std::string _propertyName;
    std::string _value;
};

// "playsound": an effect after an optional pre-delay; a looped one is stopped after its duration. The
// event holds itself only while its start or stop is scheduled.
class EventPlaySound : public EventBase {
public:
    // The sound front: plays (name, looped) -> effect id or -1, and stops an id. The program's AudioEngine
    // when it is built in; tests and the start-up may replace it.
    struct Player {
        std::function<int(const std::string&, bool)> play;
        std::function<void(int)> stop;
    };
    static Player& player();

    ~EventPlaySound() override;
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

    void play();
    // Stops every loop this event started since the last stop, so a loop started again while the first
    // still plays is not left running.
    void stop();
    int getLastEffectId() const { return _lastEffectId; }

private:
    std::string key(const char* half) const;

    std::string _sound;
    bool _looped = false;
    float _predelay = 0;
    float _duration = 0;
    float _panoram = 0;
    int _lastEffectId = -1;
    std::vector<int> _loopsToStop;
};

// "scenestack": "push" or "replace" with the scene the factory makes for "scene", or "pop".
class EventScene : public EventBase {
public:
    using SceneFactory = std::function<IntrusivePtr<Scene>(const std::string&)>;
    // Installed at start-up; without it nothing is pushed or replaced.
    static SceneFactory sceneFactory;

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    std::string _action;
    std::string _scene;
};

// "createnode": adds its prepared nodes ("node", "nodes") to the target when they have no parent, and a
// fresh node of every "path" file at each execution, placed at the context's position + offset and drawn
// in front of the nodes above it.
class EventCreateNode : public EventBase {
public:
    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

private:
    void place(Node* node, Node* parent, NodeExt* context) const;

    Vec2 _offset;
    int _method = 0;
    std::vector<IntrusivePtr<Node>> _nodes;
    std::vector<std::string> _files;
    int _additionalZOrder = 0;
};

NS_CC_END
