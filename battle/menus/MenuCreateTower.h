// The build menu over a selected tower place.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class MenuCreateTower : public Node, public NodeExt {
public:
    MenuCreateTower() = default;
    bool init() override;
    Node* asNode() override { return this; }

    void show();
    void hide();
    void updateAvailability(int ignored);
    void addExcludedTower(const std::string& name);
    void update(float dt) override;
    void onItemClicked(Ref* sender, bool available);
    void confirm(Ref* sender, bool available);

private:
    std::vector<std::string> _excludedTowers;
};

NS_CC_END
