// The battle's counters: lives, gold and "wave i/n".
#pragma once

#include "cocos2d.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class ScoresNode : public Node, public NodeExt {
public:
    ScoresNode() = default;
    bool init() override;
    Node* asNode() override { return this; }

    void onLivesChanged(int lives);
    void onGoldChanged(int gold);
    void onWaveChanged(int index, int count);
};

NS_CC_END
