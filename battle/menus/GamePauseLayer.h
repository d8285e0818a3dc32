// Pause and settings: resume, restart, quit, music and sound.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class GamePauseLayer : public LayerExt {
public:
    GamePauseLayer() = default;
    using LayerExt::init;
    bool init(const std::string& path);

    void resume();
    void restart();
    void quit();
    void setMusic(bool enabled);
    void setSound(bool enabled);
};

NS_CC_END
