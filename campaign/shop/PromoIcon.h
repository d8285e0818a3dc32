// The world map's promotion button: it carries the offer the promotion service delivered, counts down
// the time the promotion runs (from its acceptance, once a second), hides once the promotion was bought
// and opens the offer window.
#pragma once

#include <cstdint>
#include <string>

#include "app/services/ServiceEmulations.h"
#include "cocos2d.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

class PromoIcon : public mlMenuItem {
public:
    static constexpr int64_t kDefaultDuration = 172800;  // 48 hours
    static constexpr const char* kStandingIcon = "ini/promo/icon1.xml";

    PromoIcon() = default;

    using mlMenuItem::init;
    // create<PromoIcon>(offer).
    bool init(const appgratis::Offer& offer) { return initFromOffer(offer); }
    // The offer's parameter "path" names its description, "ini/promo/" + letters, digits and "_" +
    // ".xml"; its root's "product", "icon", "minlevel" and "duration" yield to the offer's parameters.
    bool initFromOffer(const appgratis::Offer& offer);
    // Loads the icon's look from the description and takes the name; the stored duration of that name
    // wins over the default. False when the description gives nothing.
    bool initByName(const std::string& path, const std::string& name);

    virtual appgratis::Offer getOffer() const { return _offer; }
    virtual void setOffer(const appgratis::Offer& offer) { _offer = offer; }
    // Stored under "promoduration" + the name (not saved here).
    void setDuration(int64_t seconds);
    int64_t getDuration() const { return _duration; }
    void setStartTime(int64_t seconds) { _startTime = seconds; }
    int64_t getStartTime() const { return _startTime; }
    const std::string& getDescriptionPath() const { return _descriptionPath; }
    const std::string& getProductName() const { return _productName; }

    void onEnter() override;
    // Shows the time left on the "timer" label; at the end the icon removes itself.
    void update(float dt) override;
    // "open", then the base's descriptions.
    ccMenuCallback getCallback(const std::string& name) override;
    void open();

    // "48:00:00", "1:30:00", "00:59": hours only when there are any.
    static std::string timerText(int64_t secondsLeft);
    // Only "ini/promo/" + a plain file name: the path comes from outside the program.
    static bool isPromoPath(const std::string& path);
    // name + "promo" is "yes".
    static bool isBought(const std::string& name);
    static void markBought(const std::string& name);

private:
    int64_t _duration = kDefaultDuration;
    int64_t _startTime = 0;
    std::string _descriptionPath;
    std::string _productName;
    appgratis::Offer _offer;
};

NS_CC_END
