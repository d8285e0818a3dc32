/*
 * Stores an event name, parameters and a push flag set by name, and on execution passes them to
 * one process-wide collector hook, or logs when none is installed.
 */
#include "framework/behaviour/EventStatisticAccumulate.h"

#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

EventStatisticAccumulate::Collector& EventStatisticAccumulate::collector() {
    // One hook serves all instances; the returned reference lets the installer assign to it.
    static Collector hook;
    return hook;
}

void EventStatisticAccumulate::execute(NodeExt*) {
    const Collector& hook = collector();
    if (!hook) {
        log("statistic_accumulate: no statistics collector, event [%s] not recorded", _event.c_str());
        return;
    }
    hook(_event, _params, _push);
}

void EventStatisticAccumulate::setParam(const std::string& name, const std::string& value) {
    if (name == "event")
        _event = value;
    else if (name == "params")
        _params.parse(value);
    else if (name == "push")
        _push = strToBool(value);
    else
        EventBase::setParam(name, value);
}

std::string EventStatisticAccumulate::getParam(const std::string&) {
    return std::string();
}

NS_CC_END
