// What the widgets take from the resource side of the framework (translations, the language-change list,
// sound effects, sprites by frame or file), reached through one place.
#pragma once

#include <functional>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

namespace widgets {

// The text of a localisation id in the current language, references resolved ten levels deep.
std::string translate(const std::string& id);

// Replaces where translations come from, for node properties and labels alike, until reset with an empty
// function (tools and tests that run without the game's tables).
void setTranslator(const std::function<std::string(const std::string&)>& translator);

// The language's change list, keyed by the listener's id (a label's engine object id).
void addLanguageListener(int id, const std::function<void()>& listener);
void removeLanguageListener(int id);
bool hasLanguageListener(int id);
// Tells every listener that the language changed.
void notifyLanguageChanged();

// Plays a sound effect by name (macros allowed), not looped.
void playEffect(const std::string& name);
// Replaces the sound player until reset with an empty function (tools and tests).
void setEffectPlayer(const std::function<void(const std::string&)>& player);

// A sprite of the frame of that name, else of the image file; empty, with the name logged, when neither
// exists.
IntrusivePtr<Sprite> spriteFromFrameOrFile(const std::string& name);

}  // namespace widgets

NS_CC_END
