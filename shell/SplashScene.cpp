#include "shell/SplashScene.h"

#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/NodeUtils.h"

NS_CC_BEGIN

bool SplashScene::init(const std::string& folder, std::function<void()> onFinish) {
    if (!onFinish) return false;
    _onFinish = std::move(onFinish);
    _pages.clear();
    // The numbers run on without a gap: the first missing one ends the series.
    for (int n = 1;; ++n) {
        IntrusivePtr<Layer> page = makePage(folder, n);
        if (!page) break;
        _pages.push_back(page);
    }
    if (_pages.empty()) return false;
    if (!SmartScene::init(IntrusivePtr<Layer>(Layer::create()))) return false;
    pushLayer(_pages.front(), true);
    return true;
}

IntrusivePtr<Layer> SplashScene::makePage(const std::string& folder, int n) {
    const std::string path = folder + "/splash" + std::to_string(n) + ".jpg";
    if (!FileUtils::getInstance()->isFileExist(path)) return nullptr;
    IntrusivePtr<Layer> page(Layer::create());
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    const Size design = view ? view->getDesignResolutionSize() : director->getWinSize();
    // A picture that exists but cannot be read still makes a page of its own length.
    if (Sprite* picture = Sprite::create(path)) {
        StrechInfo cover;
        cover.mode = STRECH_MAX;
        cover.boundingSize = design;
        applyStretch(picture, cover);
        picture->setPosition(Vec2(design.width / 2, design.height / 2));
        page->addChild(picture);
    }
    return page;
}

void SplashScene::onLayerPushed(IntrusivePtr<Layer> layer) {
    layer->setCascadeOpacityEnabled(true);
    layer->setOpacity(0);
    layer->runAction(Sequence::create(FadeIn::create(kFadeIn), DelayTime::create(kStay),
                                      FadeOut::create(kFadeOut), RemoveSelf::create(true)));
}

void SplashScene::onLayerPopped(IntrusivePtr<Layer>) {
    if (_pages.empty()) return;
    _pages.pop_front();
    if (!_pages.empty()) {
        pushLayer(_pages.front(), true);
        return;
    }
    // Called once: the callback may push a scene that releases this one's last other holder.
    std::function<void()> finish = std::move(_onFinish);
    _onFinish = nullptr;
    if (finish) finish();
}

NS_CC_END
