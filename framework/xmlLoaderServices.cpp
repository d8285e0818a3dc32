/*
 * Turns names from the data into engine objects. Text ids pass through translate unchanged.
 */
#include "framework/xmlLoaderServices.h"

NS_CC_BEGIN

namespace xmlLoader::services {

IntrusivePtr<Action> action(const std::string&) {
    return IntrusivePtr<Action>();
}

// An element without the attribute is handled as an empty string.
IntrusivePtr<Action> action(const pugi::xml_node& element) {
    return action(std::string(element.attribute("value").as_string()));
}

SpriteFrame* spriteFrame(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// A cached frame wins over a file of the same name; with neither, the failure is logged and an
// empty pointer returned.
IntrusivePtr<Sprite> spriteFromFrameOrFile(const std::string& name) {
    if (SpriteFrame* frame = spriteFrame(name))
        return IntrusivePtr<Sprite>(Sprite::createWithSpriteFrame(frame));
    IntrusivePtr<Sprite> sprite(Sprite::create(name));
    if (!sprite) log("Sprite with resource [%s] not created.", name.c_str());
    return sprite;
}

std::string translate(const std::string& id) {
    return id;
}

}  // namespace xmlLoader::services

NS_CC_END
