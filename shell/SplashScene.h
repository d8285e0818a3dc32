// The first scene: the numbered full-screen pictures of one folder ("<folder>/splash<n>.jpg" from 1 on),
// each fading in, staying and fading out as a page of its own; once the last page has left, the finish
// callback runs. The scene then stays, unseen, beneath the scenes pushed over it.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class SplashScene : public SmartScene {
public:
    // Seconds of each page: fade in, stay, fade out.
    static constexpr float kFadeIn = 1.0f;
    static constexpr float kStay = 2.0f;
    static constexpr float kFadeOut = 1.0f;

    using SmartScene::init;
    // False without a finish callback or without page 1.
    virtual bool init(const std::string& folder, std::function<void()> onFinish);

    // Page n's layer with its picture covering the design area; null when the file is missing.
    static IntrusivePtr<Layer> makePage(const std::string& folder, int n);

    void onLayerPushed(IntrusivePtr<Layer> layer) override;
    void onLayerPopped(IntrusivePtr<Layer> layer) override;

    size_t getPagesLeft() const { return _pages.size(); }

private:
    std::deque<IntrusivePtr<Layer>> _pages;
    std::function<void()> _onFinish;
};

NS_CC_END
