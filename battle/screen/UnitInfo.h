// The "new unit" icon shown when a kind of unit with a description page first appears: tapped, it opens
// "ini/unitinfo/" + the unit's name + ".xml" as a modal layer (titled by the page's "caption_firstmet"
// when it has one) and leaves. Its look and events come from "ini/unitinfo/unitinfoicon.xml", the same
// for every unit.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class UnitInfo : public Menu, public NodeExt {
public:
    UnitInfo() = default;
    using Menu::init;
    using NodeExt::init;
    bool init(const std::string& unitName);
    Node* asNode() override { return this; }
    // "showinfo" only; every other description does nothing here.
    ccMenuCallback getCallback(const std::string& description) override;
    void onShowInfo(Ref* sender);
    const std::string& getPagePath() const { return _pagePath; }
    // Where it comes to rest on its parent, however far its flight there has gone; its position until
    // it is given one.
    void setSlot(const Vec2& slot) {
        _slot = slot;
        _slotted = true;
    }
    Vec2 getSlot() const { return _slotted ? _slot : getPosition(); }

private:
    std::string _pagePath;
    bool _shown = false;
    Vec2 _slot;
    bool _slotted = false;
};

NS_CC_END
