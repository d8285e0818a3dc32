/*
 * Merges analytics parameters by event name and hands the finished records to the service front.
 * accumulate collects into _pending until a call with push, flush empties whatever is left, and
 * both deliver through send. The constructor and destructor install and remove the hook through
 * which data-driven events arrive.
 */
#include "app/services/mlStatistic.h"

#include "app/services/ServicePlugin.h"
#include "framework/behaviour/EventStatisticAccumulate.h"

NS_CC_BEGIN

mlStatistic::mlStatistic() {
    // Singletons go in reverse order of creation: the front, made here first, goes after this one.
    ServicePlugin::getInstance();
    EventStatisticAccumulate::collector() = [](const std::string& event, const ParamCollection& params,
                                               bool push) {
        mlStatistic::getInstance()->accumulate(event, params, push);
    };
}

mlStatistic::~mlStatistic() {
    // Unhooked before the flush, so that an event raised while it sends cannot reach a collector
    // that is being destroyed.
    EventStatisticAccumulate::collector() = nullptr;
    flush();
}

void mlStatistic::accumulate(const std::string& event, const ParamCollection& params, bool push) {
    ParamCollection& record = _pending[event];
    for (const auto& [key, value] : params)
        record[key] = value;
    if (!push) return;
    // Taken out first: the analytics side may accumulate again.
    ParamCollection sent = std::move(record);
    _pending.erase(event);
    send(event, sent);
}

void mlStatistic::send(const std::string& event, const ParamCollection& params) {
    ParamCollection copy = params;
    copy["event"] = event;
    ServicePlugin::getInstance()->sendAnalytics(copy);
}

void mlStatistic::flush() {
    std::map<std::string, ParamCollection> events;
    events.swap(_pending);
    for (const auto& [event, params] : events)
        send(event, params);
}

NS_CC_END
