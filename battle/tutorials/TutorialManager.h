// The tutorials: which event starts or closes which, and the one that is showing.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Singlton.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class Tutorial : public Layer, public NodeExt {
public:
    Tutorial() = default;
    static IntrusivePtr<Tutorial> create(const std::string& path);
    bool init(const std::string& path);
    Node* asNode() override { return this; }
    // "select_end1", "select_end2", then the base descriptions.
    ccMenuCallback getCallback(const std::string& description) override;
    // The ids 85 to 97 of the manager's properties.
    using NodeExt::setProperty;
    bool setProperty(int id, const std::string& value) override;
};

class TutorialManager : public Singlton<TutorialManager> {
public:
    // Property ids claimed by tutorial nodes.
    enum PropertyId {
        kAutoPos = 85,
        kParent,
        kAsBlockingLayer,
        kCloseByTap,
        kNextTutorial,
        kShopGift,
        kBlockGameLayer,
        kExcludeTower,
        kUnexcludeTower,
        kAddGold,
        kMinSilver,
        kWavesPause,
        kAddGears
    };

    bool dispatch(const std::string& event);
    bool close(Tutorial* tutorial);
    void reset();
    void load();

protected:
    friend class Singlton<TutorialManager>;
    TutorialManager() = default;
};

NS_CC_END
