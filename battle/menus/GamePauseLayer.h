// The pause window of the battle (and the world map's settings window): resume, restart for the level's
// fuel, quit to the map, and the music and sound switches, each shown in its current state.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/LayerExt.h"
#include "framework/widgets/Text.h"

NS_CC_BEGIN

class GamePauseLayer : public LayerExt {
public:
    GamePauseLayer() = default;
    ~GamePauseLayer() override;
    using LayerExt::init;
    bool init(const std::string& path);
    // "resume", "restart", "quit", "music_on", "music_off", "sound_on", "sound_off", then the base's.
    ccMenuCallback getCallback(const std::string& description) override;

    void resume();
    // With the fuel for it, the restart runs on the next action step: the button's callback must not
    // destroy the layers it runs in. Without, the currency shop opens over the window.
    void restart();
    void quit();
    void setMusic(bool enabled);
    void setSound(bool enabled);

private:
    void refreshSwitches();
    int restartCost() const;

    IntrusivePtr<MenuItem> _musicOn, _musicOff, _soundOn, _soundOff;
    IntrusivePtr<Text> _musicOnText, _musicOffText, _soundOnText, _soundOffText;
    bool _restarting = false;
};

NS_CC_END
