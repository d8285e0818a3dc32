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
    // Every entry of the name goes; the tutorials lift a tower's exclusion this way.
    void removeExcludedTower(const std::string& name) {
        std::erase(_excludedTowers, name);
        updateAvailability(0);
    }
    const std::vector<std::string>& getExcludedTowers() const { return _excludedTowers; }
    void update(float dt) override;
    void onItemClicked(Ref* sender, bool available);
    void confirm(Ref* sender, bool available);

private:
    std::vector<std::string> _excludedTowers;
};

NS_CC_END
