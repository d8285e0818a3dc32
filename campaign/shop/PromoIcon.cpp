/*
 * Turns an offer delivered by the promotion service into a button with a deadline. The offer's
 * path is checked before anything is loaded from it; then the offer's parameters and the
 * description's root together give the product, the look and the duration. Entering a scene starts
 * a one-second timer that compares the wall clock with the start time, and the icon leaves its
 * parent when the time is up. A tap passes the description, the product and the icon itself to a
 * PromoLayer, which takes over the icon's name, the key to the stored purchase mark.
 */
#include "campaign/shop/PromoIcon.h"

#include <cctype>
#include <cstdio>

#include "app/data/UserData.h"
#include "app/gear/WallClock.h"
#include "campaign/shop/PurchaseLayer.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/NodeUtils.h"

NS_CC_BEGIN

namespace {

constexpr const char* kPromoFolder = "ini/promo/";
constexpr const char* kUpdateKey = "promo_timer";

}  // namespace

bool PromoIcon::isPromoPath(const std::string& path) {
    const std::string folder = kPromoFolder;
    const std::string extension = ".xml";
    // At least one character must stand between folder and extension: "ini/promo/.xml" has 14
    // characters, 10 + 4, and is refused.
    if (path.size() <= folder.size() + extension.size()) return false;
    if (path.compare(0, folder.size(), folder) != 0) return false;
    if (path.compare(path.size() - extension.size(), extension.size(), extension) != 0) return false;
    // Neither a dot nor a slash passes here, so a path with "../" or a subfolder cannot leave the
    // promotion folder.
    for (size_t i = folder.size(); i < path.size() - extension.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

bool PromoIcon::isBought(const std::string& name) {
    return UserData::getInstance()->get<bool>(name + "promo", false);
}

void PromoIcon::markBought(const std::string& name) {
    UserData::getInstance()->set(name + "promo", "yes");
}

bool PromoIcon::initFromOffer(const appgratis::Offer& offer) {
    const ParamCollection& params = offer.params;
    const std::string path = params.get("path");
    if (!isPromoPath(path)) {
        log("PromoIcon: offer path refused [%s]", path.c_str());
        return false;
    }
    XmlDocumentPtr doc = loadXmlDocument(path);
    pugi::xml_node root = doc ? doc->document_element() : pugi::xml_node();
    if (!root) {
        log("PromoIcon::init 1");
        return false;
    }
    // An empty parameter counts as not given, so an offer cannot blank an attribute. With "3600"
    // in the offer and "7200" in the file the duration is 3600.
    auto value = [&](const char* key) {
        const std::string given = params.get(key);
        return given.empty() ? std::string(root.attribute(key).as_string()) : given;
    };
    const std::string product = value("product");
    const std::string icon = value("icon");
    // Missing or non-numeric text becomes 0, which leaves the duration chosen by initByName in
    // force.
    const int64_t duration = std::atoll(value("duration").c_str());
    const std::string name = params.get("name");
    setOffer(offer);
    // The icon's look: its own description when the offer names a plain one, else the standing icon's.
    const std::string look = isPromoPath(icon) ? icon : std::string(kStandingIcon);
    if (!initByName(look, name)) {
        log("PromoIcon::init 2");
        return false;
    }
    // Must follow initByName: the storage key is built from the name set there, and the stored
    // duration read there would otherwise replace this one.
    if (duration > 0) setDuration(duration);
    _descriptionPath = path;
    _productName = product;
    // A start time above 0 is what makes onEnter run the countdown; an icon made by initByName
    // alone has none until setStartTime is called.
    _startTime = wallClockNow();
    return true;
}

bool PromoIcon::initByName(const std::string& path, const std::string& name) {
    if (!mlMenuItem::init()) return false;
    // The key uses the argument, because the node gets its name only after the load.
    const int stored = UserData::getInstance()->get<int>("promoduration" + name, 0);
    if (stored > 0) _duration = stored;
    const bool loaded = load(path);
    setName(name);
    return loaded;
}

void PromoIcon::setDuration(int64_t seconds) {
    _duration = seconds;
    UserData::getInstance()->set<int>("promoduration" + getName(), static_cast<int>(seconds));
}

void PromoIcon::onEnter() {
    if (isBought(getName())) setVisible(false);
    mlMenuItem::onEnter();
    if (_startTime > 0) {
        // A node can enter again with its schedule still in place, for instance when a scene
        // pushed over it is popped; the check keeps a single timer.
        if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, 1.0f, kUpdateKey);
        // Only the text here: an icon whose time is up leaves at its first update, not while its parent
        // is still entering its children.
        const int64_t left = _duration - (wallClockNow() - _startTime);
        if (auto* timer = getNodeByPath<Label>(this, "timer"); timer && left > 0)
            timer->setString(timerText(left));
    }
}

std::string PromoIcon::timerText(int64_t secondsLeft) {
    // 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds: "1:02:05".
    const int64_t hours = secondsLeft / 3600;
    const int minutes = static_cast<int>(secondsLeft % 3600 / 60);
    const int seconds = static_cast<int>(secondsLeft % 60);
    char text[48];
    if (hours != 0)
        std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(hours), minutes, seconds);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

void PromoIcon::update(float) {
    // Measured on the wall clock, not by adding up dt, so time spent paused or off the screen
    // counts too.
    const int64_t elapsed = wallClockNow() - _startTime;
    if (elapsed >= _duration) {
        unschedule(kUpdateKey);
        // The parent may hold the last reference, so no member is touched after this call.
        removeFromParent();
        return;
    }
    if (auto* timer = getNodeByPath<Label>(this, "timer")) timer->setString(timerText(_duration - elapsed));
}

ccMenuCallback PromoIcon::getCallback(const std::string& name) {
    if (name != "open") return mlMenuItem::getCallback(name);
    LifeToken::Watch alive = _life.watch();
    return [alive, this](Ref*) {
        if (!alive.expired()) open();
    };
}

void PromoIcon::open() {
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (!scene) return;
    IntrusivePtr<PromoLayer> window = ::create<PromoLayer>(_descriptionPath, _productName, this);
    if (!window) return;
    // PromoLayer marks the promotion as bought under its own name, and onEnter looks the mark up
    // under the icon's; the two must be equal.
    window->setName(getName());
    scene->pushLayer(IntrusivePtr<Layer>(window), true);
}

NS_CC_END
