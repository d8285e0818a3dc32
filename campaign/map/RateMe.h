// The dialog that asks the player to rate the game: "rate", "later" or "never". Shown only from the
// rate button of the settings window; the two settling answers are recorded and saved.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/LayerExt.h"

NS_CC_BEGIN

class RateMe : public LayerExt {
public:
    static constexpr const char* kLayout = "ini/layers/rateme.xml";

    RateMe() = default;
    using LayerExt::init;
    // show false: no dialog (the map scene's request at start-up).
    bool init(bool show);
    ccMenuCallback getCallback(const std::string& name) override;

    // The store page: this build names none, so "rate" opens nothing.
    static std::string storeAddress() { return std::string(); }

    void onRate();
    void onNever();
};

NS_CC_END
