// The statistics collector: merges the parameters of one event over several calls and sends them when
// asked to push, when the application goes to the background (flush) and when the program ends.
#pragma once

#include <map>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/ParamCollection.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class mlStatistic : public Singlton<mlStatistic> {
public:
    // Merges params into the event's pending record (a key already there takes the new value); with push
    // the record is sent and forgotten, the other pending events stay.
    void accumulate(const std::string& event, const ParamCollection& params, bool push);
    // A copy of params with "event" := event goes to the analytics service.
    void send(const std::string& event, const ParamCollection& params);
    // Sends every pending event in event-name order, then forgets them.
    void flush();

    const std::map<std::string, ParamCollection>& pending() const { return _pending; }
    // Forgets the pending events unsent (a fresh run, for tests).
    void clear() { _pending.clear(); }

private:
    friend class Singlton<mlStatistic>;
    // Creates the service front first, so that the front outlives the collector and the flush at exit
    // still finds it. Installs the collector of the data-driven "statistic_accumulate" event.
    mlStatistic();
    // Flushes.
    ~mlStatistic();

    std::map<std::string, ParamCollection> _pending;
};

NS_CC_END
