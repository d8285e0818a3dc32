#include "framework/resources/LayerLoader.h"

#include <new>

#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/resources/ImageManager.h"

NS_CC_BEGIN

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

LayerLoader* LayerLoader::create(const std::vector<std::string>& textures,
                                 const std::function<void()>& onDone) {
    LayerLoader* layer = new (std::nothrow) LayerLoader();
    if (layer && layer->initWithTextures(textures, onDone)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerLoader::LayerLoader() : _self(std::make_shared<LayerLoader*>(this)) {}

LayerLoader::~LayerLoader() {
    *_self = nullptr;
}

bool LayerLoader::initWithTextures(const std::vector<std::string>& textures,
                                   const std::function<void()>& onDone) {
    if (!Layer::init()) return false;
    _textures = textures;
    _onDone = onDone;

    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    Size design = view ? view->getDesignResolutionSize() : director->getWinSize();
    setPosition(Vec2(design.width / 2, design.height / 2));

    _background = createSpriteFromFrameOrFile("title::progbar1.png");
    _bar = ProgressTimer::create(createSpriteFromFrameOrFile("title::progbar2.png"));
    if (!_bar) return false;
    _bar->setType(ProgressTimer::Type::BAR);
    _bar->setBarChangeRate(Vec2(1, 0));
    _bar->setMidpoint(Vec2(0, 0.5f));

    Node* holder = Node::create();
    if (_background) holder->addChild(_background);
    holder->addChild(_bar, 1);
    holder->setPosition(strToPoint("frame:0x-0.25"));
    addChild(holder);

    start();
    return true;
}

void LayerLoader::start() {
    _loaded = 0;
    beginRequests();
    for (const std::string& path : std::vector<std::string>(_textures))
        requestTexture(path, path);
    // Nothing to wait for completes as textures already held do, in the next frame.
    if (_textures.empty()) _completionDeferred = true;
    endRequests();
}

void LayerLoader::addAtlases(const std::vector<std::pair<std::string, std::string>>& sheets) {
    _sheets.insert(_sheets.end(), sheets.begin(), sheets.end());
    // Every texture joins the total before any is asked for: a texture the cache already holds is
    // reported at once, and must not find a total that is still growing.
    std::vector<std::pair<std::string, std::string>> requests;
    for (const auto& [plist, name] : sheets) {
        if (!endsWith(plist, ".plist")) continue;
        std::string texture = plist.substr(0, plist.size() - 6) + ".png";
        _textures.push_back(texture);
        requests.emplace_back(texture, name.empty() ? plist : name);
    }
    beginRequests();
    for (const auto& [texture, key] : requests)
        requestTexture(texture, key);
    endRequests();
}

void LayerLoader::requestTexture(const std::string& path, const std::string& key) {
    if (!checkResourceName(path)) return onTextureLoaded(nullptr, key);  // arrives at once, without a texture
    std::shared_ptr<LayerLoader*> self = _self;
    Director::getInstance()->getTextureCache()->addImageAsync(path, [self, key](Texture2D* texture) {
        if (LayerLoader* layer = *self) layer->onTextureLoaded(texture, key);
    });
}

void LayerLoader::onTextureLoaded(Texture2D*, const std::string& key) {
    retain();
    loadSheetsFor(key);
    ++_loaded;
    if (_requesting)
        _completionDeferred = true;
    else
        complete();
    if (!_textures.empty()) _bar->setPercentage(static_cast<float>(_loaded + 1) / _textures.size() * 100.0f);
    release();
}

// A sheet without a name is keyed, and entered, under its plist path.
void LayerLoader::loadSheetsFor(const std::string& key) {
    for (const auto& [plist, name] : std::vector<std::pair<std::string, std::string>>(_sheets))
        if ((name.empty() ? plist : name) == key) ImageManager::getInstance()->load(plist, name);
}

void LayerLoader::beginRequests() {
    _requesting = true;
}

// Textures the cache already held arrived while the caller was still inside create or addAtlases; the
// completion waits for the next frame, so that sheets added right after create count as well.
void LayerLoader::endRequests() {
    _requesting = false;
    if (!_completionDeferred) return;
    _completionDeferred = false;
    std::shared_ptr<LayerLoader*> self = _self;
    Director::getInstance()->getScheduler()->performFunctionInCocosThread([self] {
        if (LayerLoader* layer = *self) layer->complete();
    });
}

void LayerLoader::complete() {
    const size_t total = _textures.size();
    if (!_onDone || (_completed && total == _completedTotal) || static_cast<size_t>(_loaded) != total) return;
    _completed = true;
    _completedTotal = total;
    retain();
    _onDone();
    release();
}

NS_CC_END
