// The battle's counters: lives, gold and "wave i/n", kept up to date by the counters' and the wave
// generator's listeners.
#pragma once

#include <map>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class ScoresNode : public Node, public NodeExt {
public:
    // The gold label counts to a new value over this time.
    static constexpr float kGoldCountDuration = 0.2f;
    static constexpr int kGoldActionTag = 1;

    ScoresNode() = default;
    ~ScoresNode() override;
    // "ini/gamescene/scorenode.xml"; its "health" and "gold" labels are needed, "waves" is optional.
    bool init() override;
    Node* asNode() override { return this; }

    // The arguments are ignored: the counters are read.
    void onLivesChanged(int lives);
    void onGoldChanged(int gold);
    void onWaveChanged(int index, int count);

private:
    std::map<int, int> _shown;
    IntrusivePtr<Node> _health;
    IntrusivePtr<Node> _gold;
    IntrusivePtr<Node> _goldPremium;
    IntrusivePtr<Node> _waves;
    bool _listening = false;
};

NS_CC_END
