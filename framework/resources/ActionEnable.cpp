/*
 * Sends "yes" or "no" to the node property "enabled" from update(), which the engine calls for an
 * instant action when its turn comes. The change goes through set_property, so a node that does
 * not take the property is left as it is. Each action is the other's reverse.
 */
#include "framework/resources/ActionEnable.h"

#include <new>

#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

namespace {

void setEnabled(Node* target, bool enabled) {
    // A missing target is skipped.
    if (target) xmlLoader::set_property(target, xmlLoader::kPropertyEnabled, enabled ? "yes" : "no");
}

}  // namespace

ActionEnable* ActionEnable::create() {
    auto* action = new (std::nothrow) ActionEnable();
    if (action) action->autorelease();
    return action;
}

ActionInstant* ActionEnable::reverse() const {
    return ActionDisable::create();
}

void ActionEnable::update(float time) {
    ActionInstant::update(time);
    setEnabled(_target, true);
}

ActionEnable* ActionEnable::clone() const {
    return ActionEnable::create();
}

ActionDisable* ActionDisable::create() {
    auto* action = new (std::nothrow) ActionDisable();
    if (action) action->autorelease();
    return action;
}

ActionInstant* ActionDisable::reverse() const {
    return ActionEnable::create();
}

void ActionDisable::update(float time) {
    ActionInstant::update(time);
    setEnabled(_target, false);
}

ActionDisable* ActionDisable::clone() const {
    return ActionDisable::create();
}

NS_CC_END
