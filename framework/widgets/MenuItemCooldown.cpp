/*
 * Drives a button through four states: disabled, cooldown, ready and chosen. The public requests
 * only push events, and update() has the machine process them before it ticks the current state.
 * The transition table decides which requests count, as an event without a transition from the
 * current state changes nothing. The state callbacks switch the images, the bar and the base
 * class's enabled flag.
 */
#include "framework/widgets/MenuItemCooldown.h"

#include "framework/foundations/Macroses.h"
#include "framework/foundations/TextConvert.h"
#include "framework/widgets/WidgetServices.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

bool MenuItemCooldown::init() {
    buildMachine();
    scheduleUpdate();
    mlMenuItem::init("", "", "", "", "", nullptr);
    // Unless a duration was set earlier it is still 0 here, so the property has to arrive before
    // the first update or this cooldown ends at once.
    _machine.setState(kStateCooldown);
    return true;
}

void MenuItemCooldown::buildMachine() {
    using FiniteState::State;
    State* disabled = _machine.addState(kStateDisabled, [this] {
        // The engine item itself: this class's setEnabled would push an event.
        if (isEnabled()) mlMenuItem::setEnabled(false);
    });
    _machine.addState(kStateReady, [this] {
        if (_progressBar) _progressBar->setVisible(false);
        showNormalImage(_readyImage);
    });
    State* cooldown = _machine.addState(kStateCooldown, [this] {
        // Each entry starts from the full duration: an item disabled with 4 of 10 seconds left
        // gets 10 again when enabled.
        _remaining = _duration;
        if (_progressBar) _progressBar->setVisible(true);
        showNormalImage(_cooldownImage);
    });
    State* chosen = _machine.addState(kStateChosen, [this] { showNormalImage(_chosenImage); });
    // Registers the whole id range, so an event added to the enum has to lie between these two.
    for (int event = kEventDisable; event <= kEventCancelChoice; ++event)
        _machine.addEvent(event);
    // The disabled state sets no image of its own, so without this a chosen item would keep its
    // chosen image there.
    chosen->addOnDeactivate([this] { showNormalImage(_readyImage); });
    disabled->addOnDeactivate([this] {
        if (!isEnabled()) mlMenuItem::setEnabled(true);
    });
    cooldown->setOnUpdate([this](float dt) { onCooldownUpdate(dt); });

    disabled->addTransition(kEventEnable, kStateCooldown);
    cooldown->addTransition(kEventCooldownOver, kStateReady);
    cooldown->addTransition(kEventDisable, kStateDisabled);
    State* ready = _machine.getState(kStateReady);
    ready->addTransition(kEventChoose, kStateChosen);
    ready->addTransition(kEventDisable, kStateDisabled);
    ready->addTransition(kEventStartCooldown, kStateCooldown);
    chosen->addTransition(kEventCancelChoice, kStateReady);
    chosen->addTransition(kEventStartCooldown, kStateCooldown);
    chosen->addTransition(kEventDisable, kStateDisabled);

    _machine.setState(kStateDisabled);
}

void MenuItemCooldown::onCooldownUpdate(float dt) {
    // With 2 of 8 seconds left the bar stands at (1 - 2 / 8) * 100 = 75. The last step can take
    // the time below 0 and the value above 100, which ProgressTimer clamps.
    _remaining -= dt;
    if (_remaining <= 0) _machine.pushEvent(kEventCooldownOver);
    // A cooldown of no length is over at once: no division by it.
    if (_progressBar) _progressBar->setPercentage(_duration > 0 ? (1 - _remaining / _duration) * 100 : 100);
}

void MenuItemCooldown::update(float dt) {
    _machine.process();
    if (FiniteState::State* state = _machine.getCurrentState()) state->update(dt);
}

void MenuItemCooldown::setEnabled(bool enabled) {
    _machine.pushEvent(enabled ? kEventEnable : kEventDisable);
}

void MenuItemCooldown::startCooldown() {
    // From disabled the first event starts the cooldown and the second then finds no transition;
    // ready and chosen ignore the first and take the second. A cooling item has a transition for
    // neither and runs on.
    _machine.pushEvent(kEventEnable);
    _machine.pushEvent(kEventStartCooldown);
}

void MenuItemCooldown::choose() {
    _machine.pushEvent(kEventChoose);
}

void MenuItemCooldown::cancelChoice() {
    _machine.pushEvent(kEventCancelChoice);
}

int MenuItemCooldown::getStateId() const {
    const FiniteState::State* state = _machine.getCurrentState();
    return state ? state->id : -1;
}

void MenuItemCooldown::showNormalImage(const std::string& name) {
    if (name == getImageNormal()) return;
    setImageNormal(name);
    // Images of other sizes move the centre.
    layoutFill();
}

void MenuItemCooldown::setFillImage(const std::string& name) {
    // The old bar goes first, so a name that yields no sprite leaves no bar, though getFillImage()
    // still returns that name.
    if (_progressBar) {
        _progressBar->removeFromParentAndCleanup(true);
        _progressBar.reset();
    }
    _fillImage = name;
    IntrusivePtr<Sprite> sprite =
        name.empty() ? IntrusivePtr<Sprite>() : widgets::spriteFromFrameOrFile(name);
    if (!sprite) return;
    _progressBar = ProgressTimer::create(sprite);
    if (!_progressBar) return;
    sprite->setOpacity(100);
    _progressBar->setType(ProgressTimer::Type::BAR);
    // Fills from the bottom up.
    _progressBar->setBarChangeRate(Vec2(0, 1));
    _progressBar->setMidpoint(Vec2(0.5f, 0));
    _progressBar->setPercentage(0);
    // Only a cooling item shows its bar.
    const int state = getStateId();
    // A disabled item and one before init (-1) get a visible bar too; entering ready hides it.
    _progressBar->setVisible(state != kStateReady && state != kStateChosen);
    addChild(_progressBar, kFillZOrder);
    layoutFill();
}

void MenuItemCooldown::setChosenImage(const std::string& name) {
    _chosenImage = name;
    if (getStateId() == kStateChosen) showNormalImage(name);
}

void MenuItemCooldown::layoutFill() {
    // The images are laid out first because the bar copies the normal image's position.
    layoutImages();
    if (_normalImage && _progressBar) _progressBar->setPosition(_normalImage->getPosition());
}

bool MenuItemCooldown::setProperty(const std::string& name, const std::string& value) {
    if (name == "imageFill") {
        _readyImage = xmlLoader::expand_macros(value);
        return true;
    }
    if (name == "imageOnfill") {
        setFillImage(xmlLoader::expand_macros(value));
        return true;
    }
    return mlMenuItem::setProperty(name, value);
}

bool MenuItemCooldown::setProperty(int id, const std::string& value) {
    switch (id) {
        case xmlLoader::kPropertyImageNormal:
            // Shown at once, as an item starts out cooling down, and kept by name so that each
            // later cooldown can return to it.
            _cooldownImage = value;
            setImageNormal(value);
            layoutFill();
            return true;
        case xmlLoader::kPropertyImageSelected:
            // The chosen state's image; the engine's pressed image stays unset.
            setChosenImage(value);
            return true;
        case xmlLoader::kPropertyImageDisabled:
            _disabledImage = value;
            setImageDisabled(value);
            return true;
        // An unusable value keeps the old duration; a good one also resets the time left, so a
        // running cooldown starts over at the new length.
        case xmlLoader::kPropertyDuration:
            // A NaN or negative length would never end the cooldown, or end it before it starts.
            if (const std::optional<double> duration = xmlLoader::number_property("duration", value))
                _duration = _remaining = static_cast<float>(*duration);
            return true;
        default:
            return mlMenuItem::setProperty(id, value);
    }
}

NS_CC_END
