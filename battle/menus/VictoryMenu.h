// The result of a level: stars, score and awards, or the defeat.
#pragma once

#include "cocos2d.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class VictoryMenu : public Layer, public NodeExt {
public:
    VictoryMenu() = default;
    bool init(bool victory, int score, int stars);
    Node* asNode() override { return this; }

    void generateAward(int stars);
    void giveAwards();
    bool canKeepAwards() const;
    void tryLeave();
    bool onExpandAnswer(int answer);
    void onClose(Ref* sender);
    void onRestart(Ref* sender);
    void runRestart();
    void showAwardInfo(Ref* sender, int index);
};

NS_CC_END
