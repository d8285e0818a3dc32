// The item that shows one gear or one stack of gears: picture, level, count, timer and stacked
// backgrounds from a small description; a description shown while held; finishing a running timer at
// once for crystals.
#pragma once

#include "app/gear/GearItem.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

class DialogConfirm;

class GearIcon : public mlMenuItem {
public:
    GearIcon() = default;
    ~GearIcon() override;

    using mlMenuItem::init;
    // False for an empty gear.
    virtual bool init(bool withCount, int count, bool opaqueBackground, const GearItemPtr& gear);
    virtual bool init(bool withCount, int count, const GearItemPtr& gear) {
        return init(withCount, count, false, gear);
    }

    virtual int getCount() const { return _count; }
    virtual GearItemPtr getGear() const { return _gear; }

    void update(float dt) override;
    void selected() override;
    void unselected() override;
    // "rate": finish the running timer now.
    ccMenuCallback getCallback(const std::string& description) override;

    // The crystals that finish a timer with that many seconds left.
    static int finishCost(float remaining);

    void onTimer(float remaining);
    void rateTimer();
    bool onRateAnswer(int answer);

    float getHoldTime() const { return _holdTime; }
    const IntrusivePtr<DialogConfirm>& getRateDialog() const { return _rateDialog; }

private:
    float _holdTime = 0;
    IntrusivePtr<DialogConfirm> _rateDialog;
    int _count = 0;
    GearItemPtr _gear;
    // Keeps the icon alive while its finish-now question is open, even when the grid drops it; reset
    // by the first answer only, since the dialog tells its listeners once more when it closes.
    IntrusivePtr<GearIcon> _selfWhileAsking;
};

NS_CC_END
