/*
 * Reads sprite sheets and hands out their frames by prefixed name, and builds sprites from a frame
 * or an image file. load() parses a sheet in a throwaway reader, then copies its frames and one
 * texture into the newest scope. Scopes work as a stack whose bottom entry survives
 * dropLevelScopes(), and lookups go to that bottom entry alone, so a sheet whose frames are to be
 * found by name must be loaded while no other scope is open.
 */
#include "framework/resources/ImageManager.h"

#include <algorithm>
#include <vector>

#include "framework/foundations/ResourceFiles.h"

NS_CC_BEGIN

// Reads one sheet into an instance of its own, so the program's frames never enter the engine's shared
// cache; its frame map is copied out and the instance dropped.
class __SpriteFrameCache2 : public SpriteFrameCache {
public:
    ~__SpriteFrameCache2() override = default;

    // (frame name, frame) in name order.
    std::vector<std::pair<std::string, SpriteFrame*>> framesByName() const {
        // The pointers are plain and borrowed from the reader, so the caller must take its own
        // references before the reader goes.
        std::vector<std::pair<std::string, SpriteFrame*>> frames;
        for (const auto& [name, frame] : _spriteFrames)
            frames.emplace_back(name, frame);
        // The engine's map has no fixed order; sorting makes the first frame, whose texture load()
        // keeps, the same on each run.
        std::sort(frames.begin(), frames.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        return frames;
    }
};

void ImageManager::onCreate() {
    pushScope();
}

void ImageManager::pushScope() {
    _scopes.emplace_back();
}

void ImageManager::dropLevelScopes() {
    // Popping from the back keeps the first scope; with no scope at all nothing happens.
    while (_scopes.size() > 1)
        _scopes.pop_back();
}

void ImageManager::reset() {
    _scopes.clear();
    pushScope();
}

void ImageManager::load(const std::string& plist, const std::string& alias) {
    if (!checkResourceName(plist)) return;
    if (_scopes.empty()) pushScope();
    const std::string key = alias.empty() ? plist : alias;
    Scope& scope = _scopes.back();
    // A sheet already in this scope is not read again.
    if (scope.sheets.count(key)) return;
    // Noted before reading, so a sheet that fails or holds no frames is not tried again in this
    // scope.
    scope.sheets[key] = plist;

    IntrusivePtr<__SpriteFrameCache2> reader = make<__SpriteFrameCache2>();
    if (!reader || !reader->init()) return;
    reader->addSpriteFramesWithFile(plist);

    // With plist "ui/hud.plist", alias "hud" and a frame "ok.png" the key becomes "hud::ok.png";
    // with an empty alias it is "ui/hud.plist::ok.png".
    auto frames = reader->framesByName();
    for (const auto& [name, frame] : frames)
        scope.frames.emplace(key + "::" + name, IntrusivePtr<SpriteFrame>(frame));
    if (!frames.empty()) scope.textures[plist] = frames.front().second->getTexture();
}

SpriteFrame* ImageManager::getSpriteFrame(const std::string& name) const {
    if (_scopes.empty()) return nullptr;
    const auto& frames = _scopes.front().frames;
    auto found = frames.find(name);
    return found == frames.end() ? nullptr : found->second.get();
}

Sprite* createSpriteFromFrameOrFile(const std::string& name) {
    Sprite* sprite = nullptr;
    // A frame wins over a file of the same name. An empty name that matches no frame skips the
    // file attempt and ends in the log line.
    if (SpriteFrame* frame = ImageManager::getInstance()->getSpriteFrame(name))
        sprite = Sprite::createWithSpriteFrame(frame);
    else if (!name.empty() && checkResourceName(name))
        sprite = Sprite::create(name);
    if (!sprite) log("Sprite with resource [%s] not created.", name.c_str());
    return sprite;
}

NS_CC_END
