// The daily award the world map greets the player with, once per calendar day (universal time): five
// gears of rising level, then 2000 glimmers, in a cycle of six. The next day continues the cycle, a
// missed day starts it again; a clock set back before the last award pays nothing until it passes that
// day. A full inventory gets the expansion offer first.
#pragma once

#include <cstdint>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/LayerExt.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

class EveryDayAward : public LayerExt {
public:
    EveryDayAward() = default;
    ~EveryDayAward() override;

    using LayerExt::init;
    // False when no award is due today.
    bool init() override;
    // "get", then the layer's descriptions.
    ccMenuCallback getCallback(const std::string& name) override;

    void onGet(Ref* sender);
    // The expansion offer's answer (DialogConfirm's flags).
    bool onExpandAnswer(int answer);

    unsigned getNumber() const { return _number; }

    // 1 before the first award, else today's day number minus the stored one (negative for a clock set
    // back).
    static int64_t daysSinceLastAward();
    static void markAwardDay();
    static int64_t today();

    static constexpr const char* kLayout = "ini/layers/awardeveryday.xml";
    // Left over the map once the award is taken: the window itself fades at once.
    static constexpr const char* kTakenNote = "ini/layers/awardeveryday_taken.xml";
    static constexpr const char* kDayKey = "everydayaward_day";
    static constexpr const char* kNumberKey = "everydayaward_awardnumber";
    static constexpr int kCurrencyAward = 2000;

private:
    void show();
    // The slot the day's card leaves reads as today's place, not as a missing picture.
    void markTodaysSlot(const std::string& number);
    void showTakenNote();
    bool inventoryFull() const;
    // Gives the gear or the currency (or, given up, nothing); the day is used either way.
    void hand(bool give);
    void finish();
    void detachOffer();

    unsigned _number = 0;
    std::string _gearName;
    int _gearLevel = 0;
    IntrusivePtr<DialogConfirm> _offer;
    bool _done = false;
};

NS_CC_END
