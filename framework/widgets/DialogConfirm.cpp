#include "framework/widgets/DialogConfirm.h"

#include "framework/foundations/Macroses.h"
#include "framework/widgets/mlMenuItem.h"
#include "framework/documents/mlUserData.h"

NS_CC_BEGIN

namespace {

constexpr const char* kDontAskMacro = "dontask_visible";

}  // namespace

IntrusivePtr<DialogConfirm> DialogConfirm::create(const std::string& path, const std::string& name,
                                                  bool showDontAsk) {
    return ::create<DialogConfirm>(path, name, showDontAsk);
}

bool DialogConfirm::init(const std::string& path, const std::string& name, bool showDontAsk) {
    if (!LayerExt::init()) return false;
    _dialogName = name;
    xmlLoader::set_macro(kDontAskMacro, showDontAsk ? "yes" : "no");
    const bool loaded = load(path);
    xmlLoader::erase_macro(kDontAskMacro);
    // A dialog without its description would have no buttons, and only the back key would close it.
    return loaded;
}

bool DialogConfirm::isDontAsk(const std::string& name) {
    mlUserData* store = mlUserData::current();
    return store && store->get<bool>(dontAskKey(name), false);
}

void DialogConfirm::setDontAsk(const std::string& name) {
    mlUserData* store = mlUserData::current();
    if (!store) {
        log("DialogConfirm: no user data to remember [%s] in", name.c_str());
        return;
    }
    store->set(dontAskKey(name), "yes");
}

ccMenuCallback DialogConfirm::getCallback(const std::string& description) {
    // Like the base's callbacks: nothing once the dialog is gone.
    LifeToken::Watch alive = _life.watch();
    if (description == "ok")
        return [alive, this](Ref*) {
            if (!alive.expired()) answer(true);
        };
    if (description == "cancel")
        return [alive, this](Ref*) {
            if (!alive.expired()) answer(false);
        };
    if (description == "dontask")
        return [alive, this](Ref* item) {
            if (!alive.expired()) toggleDontAsk(item);
        };
    return LayerExt::getCallback(description);
}

void DialogConfirm::answer(bool confirmed) {
    IntrusivePtr<DialogConfirm> keepAlive(this);  // a listener may drop the last reference
    int code = confirmed ? kConfirmed : kCancelled;
    if (_dontAskTicked) code |= kDontAskTicked;
    // Only a confirming answer is remembered: a cancel with the box ticked must not turn every later
    // dialog of this name into a silent "yes".
    if (_dontAskTicked && confirmed) setDontAsk(_dialogName);

    const bool hadListeners = _answerListeners.size() > 0;
    bool close = !hadListeners;
    for (bool result : _answerListeners.notify(code))
        close = close || result;
    if (close) disappear(true);
}

void DialogConfirm::toggleDontAsk(Ref* item) {
    _dontAskTicked = !_dontAskTicked;
    auto* menuItem = dynamic_cast<mlMenuItem*>(item);
    if (!menuItem) return;
    menuItem->setImageNormal(menuItem->getParamCollection().get(_dontAskTicked ? "on" : "off"));
}

void DialogConfirm::disappear(bool force) {
    IntrusivePtr<DialogConfirm> keepAlive(this);
    if (auto* menu = dynamic_cast<Menu*>(getChildByName("menu"))) menu->setEnabled(false);
    _answerListeners.notify(kCancelled);
    LayerExt::disappear(force);
}

NS_CC_END
