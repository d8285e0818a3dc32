#include "framework/loader/xmlLoaderServices.h"

#include "framework/resources/ActionStrings.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"

NS_CC_BEGIN

namespace xmlLoader::services {

IntrusivePtr<Action> action(const std::string& text) {
    return load_action(text);
}

IntrusivePtr<Action> action(const pugi::xml_node& element) {
    return load_action(element);
}

// The program's scopes first; then frames that code put in the engine's own cache (tools and tests that
// build their frames in memory), which the program's sheets never enter.
SpriteFrame* spriteFrame(const std::string& name) {
    if (SpriteFrame* frame = ImageManager::getInstance()->getSpriteFrame(name)) return frame;
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

IntrusivePtr<Sprite> spriteFromFrameOrFile(const std::string& name) {
    if (ImageManager::getInstance()->getSpriteFrame(name) == nullptr) {
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
            return IntrusivePtr<Sprite>(Sprite::createWithSpriteFrame(frame));
    }
    return IntrusivePtr<Sprite>(createSpriteFromFrameOrFile(name));
}

namespace {

std::function<std::string(const std::string&)>& translator() {
    static std::function<std::string(const std::string&)> function;
    return function;
}

}  // namespace

std::string translate(const std::string& id) {
    if (translator()) return translator()(id);
    return Language::getInstance()->string(id, 10);
}

void setTranslator(const std::function<std::string(const std::string&)>& function) {
    translator() = function;
}

}  // namespace xmlLoader::services

NS_CC_END
