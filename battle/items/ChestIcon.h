// A chest dropped on the map: it draws its award from "ini/chest.xml" when made, shows it through its
// description "ini/layers/chest_icon.xml", and gives it once when opened.
#pragma once

#include <string>

#include "app/awards/QuestAward.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class ChestIcon : public Menu, public NodeExt {
public:
    ChestIcon() = default;
    ~ChestIcon() override;
    using Menu::init;
    using NodeExt::init;
    bool init(Vec2 position);
    Node* asNode() override { return this; }
    // "open", then the base descriptions.
    ccMenuCallback getCallback(const std::string& description) override;
    // Gives the award and runs "open". A gear that does not fit yet shows the expansion dialog and stays
    // in the chest.
    void open();
    QuestAward* getAward() const { return _award.get(); }

    // Where the chest flies to: 50 below the drop, each coordinate kept 100 inside the map.
    static Vec2 chestTarget(const Vec2& position, const Size& map);

private:
    void drawAward();

    IntrusivePtr<QuestAward> _award;
};

NS_CC_END
