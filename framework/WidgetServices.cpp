/*
 * Gives widgets their translation, language-change, sound and sprite services through replaceable
 * hooks. Text and sprites come from the XML loader's services unless, for text, a translator is
 * installed; an effect without a player is silently dropped.
 */
#include "framework/WidgetServices.h"

#include "framework/Observer.h"
#include "framework/xmlLoaderServices.h"

NS_CC_BEGIN

namespace widgets {

namespace {

Observer<>& languageListeners() {
    // Created on first use, so registration works even from another file's static initialisers.
    static Observer<> listeners;
    return listeners;
}

std::function<std::string(const std::string&)>& translator() {
    static std::function<std::string(const std::string&)> function;
    return function;
}

std::function<void(const std::string&)>& effectPlayer() {
    static std::function<void(const std::string&)> function;
    return function;
}

}  // namespace

std::string translate(const std::string& id) {
    // Setting an empty function as translator brings the loader's translation back.
    if (translator()) return translator()(id);
    return xmlLoader::services::translate(id);
}

void setTranslator(const std::function<std::string(const std::string&)>& function) {
    translator() = function;
}

// Listeners get no arguments, so each must fetch its texts again through translate.
void notifyLanguageChanged() {
    languageListeners().notify();
}

void addLanguageListener(int id, const std::function<void()>& listener) {
    languageListeners().add(id, listener);
}

void removeLanguageListener(int id) {
    languageListeners().remove(id);
}

bool hasLanguageListener(int id) {
    return languageListeners().has(id);
}

void playEffect(const std::string& name) {
    if (effectPlayer()) effectPlayer()(name);
}

void setEffectPlayer(const std::function<void(const std::string&)>& player) {
    effectPlayer() = player;
}

IntrusivePtr<Sprite> spriteFromFrameOrFile(const std::string& name) {
    return xmlLoader::services::spriteFromFrameOrFile(name);
}

}  // namespace widgets

NS_CC_END
