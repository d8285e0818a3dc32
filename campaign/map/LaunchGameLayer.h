// The level launch dialog: the level's number, the stars earned and the award three stars pay in the
// chosen mode, the switch between normal and hard (open once normal mode has three stars), and the
// ways out: start the level, the inventory, the bonus-item shop, or close.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class LaunchGameLayer : public LayerExt {
public:
    static constexpr const char* kLayout = "ini/layers/gamemode.xml";
    // Why the mode plank is grey, shown on a tap before hard mode opens.
    static constexpr const char* kModeLockedDialog = "ini/dialogs/dialog_hardmode_locked.xml";
    // The wait before the level starts when the layout has no "disappearance" action.
    static constexpr float kDefaultDelay = 0.1f;

    LaunchGameLayer() = default;
    using LayerExt::init;
    bool init(unsigned int level);
    // Stars, award, mode caption and mode button for the current mode.
    void refresh();
    ccMenuCallback getCallback(const std::string& name) override;

    // Hard mode opens once normal mode has three stars on the level.
    bool isHardModeOpen() const;
    // Between normal and hard; before hard opens, the dialog that says why it is shut.
    void switchMode();
    // Closes the dialog and starts the level on the scene once the disappearance has played; a second
    // call while the start is pending does nothing.
    void startGame();
    void openInventory();
    void openItemShop();

    unsigned int getLevel() const { return _level; }
    unsigned int getMode() const { return _mode; }
    bool isStarting() const { return _starting; }

private:
    unsigned int _level = 0;
    unsigned int _mode = 0;
    bool _starting = false;
};

NS_CC_END
