// The result of a level over the battle: the victory or defeat screen with its stars and score counted
// up, the gear awards handed into the inventory, and the ways on: the map, a restart for the level's
// fuel, or an award's description.
#pragma once

#include <string>
#include <vector>

#include "app/gear/LevelAwards.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class VictoryMenu : public Layer, public NodeExt {
public:
    using Award = LevelAward;
    enum Action { kNone = 0, kRestart = 1, kClose = 2 };

    VictoryMenu() = default;
    ~VictoryMenu() override;
    using Layer::init;
    using NodeExt::init;
    // The awards decided here, for a screen shown without a level's end.
    bool init(bool victory, int score, int stars);
    // The awards the level's end decided and handed out.
    bool init(bool victory, int score, int stars, const LevelAwards& awards);
    Node* asNode() override { return this; }
    // "info1" to "info3", then the base descriptions.
    ccMenuCallback getCallback(const std::string& description) override;
    void onKeyReleased(EventKeyboard::KeyCode key, Event* event) override;

    // Draws the awards (drawLevelAwards) and shows them. Both screens show only the gears they give.
    void generateAward(int stars);
    // After the file loads: the slots that show a gear centred in their row.
    void centreShownAwards();
    // Hands out what the inventory can take; each gear handed out counts for the gear quests.
    void giveAwards();
    bool canKeepAwards() const;
    // The gate before every way out: false while the inventory expansion is being offered.
    bool tryLeave();
    bool onExpandAnswer(int answer);
    void onClose(Ref* sender);
    void onRestart(Ref* sender);
    // On the next action step, outside the button's callback.
    void runRestart();
    void showAwardInfo(Ref* sender, int index);

    const std::vector<Award>& getShownAwards() const { return _shownAwards; }
    const std::vector<Award>& getPendingAwards() const { return _pendingAwards; }
    int getAction() const { return _action; }

private:
    void showAwardSlots();
    // The gears' names at one size, the largest at which every gear's name fits its slot: names side by
    // side read alike whichever gears the screen gives.
    void matchGearNames();
    void leaveToMap();

    bool _victory = true;
    std::vector<Award> _shownAwards;
    std::vector<Award> _pendingAwards;
    int _action = kNone;
    IntrusivePtr<Node> _offer;
    bool _offerMade = false;
    bool _restarting = false;
};

NS_CC_END
