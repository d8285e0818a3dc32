// "statistic_accumulate": hands an event name, its parameters and the push flag to the statistics
// collector of the game's services. The framework stands below the services, so the collector is a hook
// that they install when their collector is made; until then the event only logs.
#pragma once

#include <functional>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/ParamCollection.h"
#include "framework/loader/EventBase.h"

NS_CC_BEGIN

class EventStatisticAccumulate : public EventBase {
public:
    using Collector = std::function<void(const std::string& event, const ParamCollection& params, bool push)>;
    static Collector& collector();

    // The context and the target are not used.
    void execute(NodeExt* context) override;
    // "event"; "params" (parsed and merged into the parameters held); "push" (strToBool).
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

    const std::string& getEventName() const { return _event; }
    const ParamCollection& getParams() const { return _params; }
    bool getPush() const { return _push; }

private:
    std::string _event;
    ParamCollection _params;
    bool _push = false;
};

NS_CC_END
