// The bar of the persistent counters outside battle (gold, fuel, time), with a button to the currency
// shop. Each screen gives it its own description; every bar follows the counters while it lives.
#pragma once

#include <string>
#include <vector>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class ScoreLayer : public Layer, public NodeExt {
public:
    // The tag of the gold label's counting action.
    static constexpr int kGoldActionTag = 1;
    static constexpr float kGoldCountSeconds = 0.5f;

    ScoreLayer();
    ~ScoreLayer() override;

    using Layer::init;
    using NodeExt::init;
    // Loads the description and shows the counters; false only when the layer cannot be made.
    bool init(const std::string& path);
    Node* asNode() override { return this; }
    // "shop" opens the currency shop; every other name gives an empty callback.
    ccMenuCallback getCallback(const std::string& name) override;

    // Counts from the shown gold to the value over half a second; a running count is replaced.
    void setGold(int value);
    void setFuel(int value);
    void setTime(int seconds);
    // Opens the currency shop over this bar's scene unless one is open there.
    void openShop();
    // The boxes of the bar's panel and its shop button on the screen: what it stands over a screen with.
    std::vector<Rect> getScreenBoxes();

    int getShownGold() const { return _shownGold; }
    // "1m 15s", "2m ", "59s", "" for 0.
    static std::string timeText(int seconds);

private:
    int _shownGold = 0;
    int _shownFuel = 0;
    int _shownTime = 0;
    IntrusivePtr<Label> _goldLabel;
    IntrusivePtr<Label> _fuelLabel;
    IntrusivePtr<Label> _timeLabel;
};

NS_CC_END
