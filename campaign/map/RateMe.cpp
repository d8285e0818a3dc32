/*
 * Runs the rating dialog: init loads the layout only when told to show, and getCallback ties the
 * button names to actions. The settling answers save their mark before the dialog is dismissed.
 */
#include "campaign/map/RateMe.h"

#include "app/data/UserData.h"

NS_CC_BEGIN

bool RateMe::init(bool show) {
    if (!show || !LayerExt::init()) return false;
    load(kLayout);
    return true;
}

ccMenuCallback RateMe::getCallback(const std::string& name) {
    void (RateMe::*action)() = nullptr;
    if (name == "rate")
        action = &RateMe::onRate;
    else if (name == "never")
        action = &RateMe::onNever;
    else if (name == "later")
        return LayerExt::getCallback("close");
    else
        return LayerExt::getCallback(name);
    // The returned callback can be held longer than the layer lives, so the life token is tested
    // before the object is touched.
    return [alive = _life.watch(), this, action](Ref*) {
        if (!alive.expired()) (this->*action)();
    };
}

void RateMe::onRate() {
    UserData* data = UserData::getInstance();
    data->set("ratemealreadyrated", "yes");
    data->save();
    disappear(false);
    const std::string address = storeAddress();
    if (!address.empty() && Application::getInstance()) Application::getInstance()->openURL(address);
}

void RateMe::onNever() {
    UserData* data = UserData::getInstance();
    data->set("ratemenever", "yes");
    data->save();
    disappear(false);
}

NS_CC_END
