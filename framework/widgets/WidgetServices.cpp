/*
 * Passes the widgets' calls on to the loader's services, the Language instance and the
 * AudioEngine, and keeps only the replaceable effect player itself. The listener functions share
 * the one change list of the Language instance, so an id added here is the one to ask for or
 * remove.
 */
#include "framework/widgets/WidgetServices.h"

#include "framework/resources/AudioEngine.h"
#include "framework/resources/Language.h"
#include "framework/loader/xmlLoaderServices.h"

NS_CC_BEGIN

namespace widgets {

namespace {

// The static is built at first use, so a player can be set even during static initialisation. It
// is returned by reference so that setEffectPlayer can assign into it; while it is empty,
// playEffect uses the AudioEngine.
std::function<void(const std::string&)>& effectPlayer() {
    static std::function<void(const std::string&)> function;
    return function;
}

}  // namespace

std::string translate(const std::string& id) {
    return xmlLoader::services::translate(id);
}

void setTranslator(const std::function<std::string(const std::string&)>& function) {
    xmlLoader::services::setTranslator(function);
}

void notifyLanguageChanged() {
    Language::getInstance()->changeListeners().notify();
}

void addLanguageListener(int id, const std::function<void()>& listener) {
    Language::getInstance()->changeListeners().add(id, listener);
}

void removeLanguageListener(int id) {
    // A label released during exit may outlive the language service; there is no list left to leave.
    if (Language::isShutDown()) return;
    Language::getInstance()->changeListeners().remove(id);
}

bool hasLanguageListener(int id) {
    return Language::getInstance()->changeListeners().has(id);
}

void playEffect(const std::string& name) {
    if (effectPlayer())
        effectPlayer()(name);
    else
        AudioEngine::getInstance()->playEffect(name, false);
}

void setEffectPlayer(const std::function<void(const std::string&)>& player) {
    effectPlayer() = player;
}

IntrusivePtr<Sprite> spriteFromFrameOrFile(const std::string& name) {
    return xmlLoader::services::spriteFromFrameOrFile(name);
}

}  // namespace widgets

NS_CC_END
