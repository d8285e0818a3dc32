#include "campaign/inventory/GearIcon.h"

#include <cmath>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/gear/InventoryGear.h"
#include "campaign/inventory/InventoryLayer.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

namespace {

constexpr int kCrystals = ScoreCounter::kGold;
constexpr const char* kRateDialogName = "dialog_ratetime";
constexpr const char* kIconMacros[] = {"image",      "level", "count",       "count_visibled",
                                       "bg_opacity", "time",  "timevisibled"};

}  // namespace

GearIcon::~GearIcon() {
    if (_gear) _gear->timerListeners.remove(static_cast<int>(_ID));
    if (_rateDialog) _rateDialog->getAnswerListeners().remove(static_cast<int>(_ID));
}

bool GearIcon::init(bool withCount, int count, bool opaqueBackground, const GearItemPtr& gear) {
    if (!gear) return false;
    mlMenuItem::init("", "", "", "", "", nullptr);
    _gear = gear;
    _count = count;
    LifeToken::Watch alive = _life.watch();
    _gear->timerListeners.add(static_cast<int>(_ID), [alive, this](float remaining) {
        if (!alive.expired()) onTimer(remaining);
    });

    const float remaining = static_cast<float>(gear->remaining);
    xmlLoader::set_macro("image", "inv::gear/" + gear->name + ".png");
    xmlLoader::set_macro("level", toStr(gear->level));
    xmlLoader::set_macro("count", toStr(count));
    xmlLoader::set_macro("count_visibled", count > 1 ? "yes" : "no");
    xmlLoader::set_macro("bg_opacity", opaqueBackground ? "255" : "1");
    xmlLoader::set_macro("time", remaining > 0 ? timeToStr(remaining) : "");
    xmlLoader::set_macro("timevisibled", remaining > 0 ? "yes" : "no");
    load(std::string("ini/inventory/") + (withCount ? "gearwithcount.xml" : "gear.xml"));
    for (const char* macro : kIconMacros)
        xmlLoader::erase_macro(macro);

    // The backgrounds behind a stack: a stack of three shows the first two.
    for (int i = 1; i < count; ++i) {
        Node* back = getNodeByPath(this, "normal/back" + toStr(i));
        if (!back) break;
        back->setVisible(true);
    }
    return true;
}

void GearIcon::onTimer(float remaining) {
    if (auto* timer = getNodeByPath<Label>(this, "normal/timer")) {
        timer->setString(timeToStr(remaining));
        timer->setVisible(remaining > 0);
    }
    // Any node: the timer's backing is a sprite as often as a label, and must go with the timer.
    if (Node* back = getNodeByPath(this, "normal/bgtime")) back->setVisible(remaining > 0);
}

void GearIcon::selected() {
    mlMenuItem::selected();
    _holdTime = 0;
    scheduleUpdate();
}

void GearIcon::unselected() {
    mlMenuItem::unselected();
    unscheduleUpdate();
    if (_holdTime > 1) runEvent("hide_desc");
}

void GearIcon::update(float dt) {
    if (!isSelected()) return;
    // The hold time advances twice per frame, so the description comes about half a second into a press.
    // The crossing of 1 is looked for over the whole frame's advance: tested after the first half only,
    // a crossing in the second half (or a sum that rounds just below 1) would never show it.
    const float before = _holdTime;
    _holdTime += dt;
    _holdTime += dt;
    if (before < 1 && _holdTime >= 1) runEvent("show_desc");
}

ccMenuCallback GearIcon::getCallback(const std::string& description) {
    if (description != "rate") return mlMenuItem::getCallback(description);
    LifeToken::Watch alive = _life.watch();
    return [alive, this](Ref*) {
        if (!alive.expired()) rateTimer();
    };
}

int GearIcon::finishCost(float remaining) {
    const float minutes = std::trunc(remaining) / 60.0f;
    const auto root = static_cast<float>(std::sqrt(static_cast<double>(minutes)));
    return static_cast<int>(root * 10.0f);
}

void GearIcon::rateTimer() {
    if (!_gear) return;
    const int cost = finishCost(static_cast<float>(_gear->remaining));
    if (ScoreCounter::getInstance()->get(kCrystals) < cost) {
        InventoryLayer::offerGlimmers();
        return;
    }
    _selfWhileAsking = this;
    if (DialogConfirm::isDontAsk(kRateDialogName)) {
        onRateAnswer(DialogConfirm::kConfirmed);
        return;
    }
    xmlLoader::set_macro("cost", toStr(cost));
    IntrusivePtr<DialogConfirm> dialog =
        DialogConfirm::create("ini/inventory/dialog_ratetime.xml", kRateDialogName, true);
    xmlLoader::erase_macro("cost");
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (!dialog || !scene) {
        _selfWhileAsking.reset();
        return;
    }
    _rateDialog = dialog;
    LifeToken::Watch alive = _life.watch();
    _rateDialog->getAnswerListeners().add(
        static_cast<int>(_ID), [alive, this](int answer) { return alive.expired() || onRateAnswer(answer); });
    scene->pushLayer(_rateDialog, true);
}

bool GearIcon::onRateAnswer(int answer) {
    // Held to the end of this call: the grid may have dropped the icon while the question was open.
    IntrusivePtr<GearIcon> keep = std::move(_selfWhileAsking);
    if ((answer & DialogConfirm::kConfirmed) && _gear) {
        const int cost = finishCost(static_cast<float>(_gear->remaining));
        // The hurried timer is saved with its price: a kill before the next step would keep it running.
        UserData::SaveScope once;
        // One second after the clock's epoch: the next timer step finds the time long past.
        _gear->start = 1;
        InventoryGear::getInstance()->save();
        if (cost > 0) ScoreCounter::getInstance()->add(kCrystals, -cost, true);
    }
    // The dialog tells its listeners once more as it closes; this icon has answered.
    if (_rateDialog) _rateDialog->getAnswerListeners().remove(static_cast<int>(_ID));
    _rateDialog.reset();
    return true;
}

NS_CC_END
