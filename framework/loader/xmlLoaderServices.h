// What the node loader takes from the resource side of the framework (action strings, sprite frames,
// translations), reached through one place.
#pragma once

#include <functional>
#include <string>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

namespace xmlLoader::services {

// The action an action string describes; empty when it describes none.
IntrusivePtr<Action> action(const std::string& text);
// The action string in the element's "value".
IntrusivePtr<Action> action(const pugi::xml_node& element);
// The loaded sprite frame of that name (the program's scopes, then the engine's cache), or null.
SpriteFrame* spriteFrame(const std::string& name);
// A sprite of the frame of that name, else of the image file; empty when neither exists.
IntrusivePtr<Sprite> spriteFromFrameOrFile(const std::string& name);
// The text of a localisation id in the current language (the id itself when it has none).
std::string translate(const std::string& id);
// Replaces where translations come from, for node properties and labels alike, until reset with an
// empty function (tools and tests that run without the game's tables).
void setTranslator(const std::function<std::string(const std::string&)>& translator);

}  // namespace xmlLoader::services

NS_CC_END
