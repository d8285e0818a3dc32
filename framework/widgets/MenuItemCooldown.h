// The button of a bonus item: after use it cools down for a set time under a bar that fills over it, then
// becomes ready; a ready item can be chosen and the choice cancelled. Its first cooldown starts when it is
// made. Description properties: "imageN" (cooling down), "imageFill" (ready), "imageS" (chosen), "imageD",
// "imageOnfill" (the bar) and "duration" in seconds.
#pragma once

#include <string>

#include "2d/ProgressTimer.h"
#include "framework/behaviour/FiniteState.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

class MenuItemCooldown : public mlMenuItem {
public:
    // The machine's state and event ids.
    enum StateId { kStateDisabled = 0, kStateCooldown = 1, kStateReady = 2, kStateChosen = 3 };
    enum EventId {
        kEventDisable = 0,
        kEventEnable = 1,
        kEventStartCooldown = 2,
        kEventCooldownOver = 3,
        kEventChoose = 4,
        kEventCancelChoice = 5
    };
    // The bar's local z order over the state images.
    static constexpr int kFillZOrder = 1;

    MenuItemCooldown() = default;
    ~MenuItemCooldown() override = default;

    // Starts cooling down at once; always true.
    bool init() override;
    // Runs the cooling down: the bar's percentage follows the time left.
    void update(float dt) override;
    // Disabling leaves any state for the disabled one; enabling starts a full cooldown.
    void setEnabled(bool enabled) override;

    // A disabled, ready or chosen item starts a full cooldown; one cooling down goes on with its time left.
    void startCooldown();
    // Only a ready item can be chosen, and only a chosen one cancelled.
    void choose();
    void cancelChoice();

    // Replaces the bar; a missing image is logged and leaves the item without a bar.
    void setFillImage(const std::string& name);
    // Shown at once when the item is chosen.
    void setChosenImage(const std::string& name);
    // The state images centred, the bar over the normal image.
    void layoutFill();

    // -1 before init.
    int getStateId() const;
    float getRemaining() const { return _remaining; }
    float getDuration() const { return _duration; }
    ProgressTimer* getProgressBar() const { return _progressBar; }
    const std::string& getFillImage() const { return _fillImage; }
    const std::string& getReadyImage() const { return _readyImage; }
    const std::string& getCooldownImage() const { return _cooldownImage; }
    const std::string& getChosenImage() const { return _chosenImage; }
    // For callers that drive the events themselves.
    FiniteState::Machine& getMachine() { return _machine; }

    // "imageFill" and "imageOnfill", macro-expanded here; the rest as a menu item.
    bool setProperty(const std::string& name, const std::string& value) override;
    // "imageN", "imageS", "imageD" and "duration"; the rest as a menu item.
    bool setProperty(int id, const std::string& value) override;

private:
    void buildMachine();
    void showNormalImage(const std::string& name);
    void onCooldownUpdate(float dt);

    FiniteState::Machine _machine;
    float _remaining = 0;
    float _duration = 0;
    IntrusivePtr<ProgressTimer> _progressBar;
    std::string _fillImage;
    std::string _readyImage;
    std::string _cooldownImage;
    std::string _chosenImage;
    std::string _disabledImage;
};

NS_CC_END
