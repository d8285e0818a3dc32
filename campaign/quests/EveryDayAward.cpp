#include "campaign/quests/EveryDayAward.h"

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/gear/InventoryGear.h"
#include "app/gear/WallClock.h"
#include "campaign/inventory/InventoryLayer.h"
#include "framework/documents/SchemaReader.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/PropertySchema.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/Language.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/LocalisedText.h"

NS_CC_BEGIN

namespace {

struct GearOfDay {
    const char* name;
    int level;
};

// Awards 1 to 5; award 6 is currency.
constexpr GearOfDay kGears[] = {{"power", 4}, {"radius", 5}, {"rate", 6}, {"crit", 7}, {"critvalue", 8}};

}  // namespace

EveryDayAward::~EveryDayAward() {
    detachOffer();
}

int64_t EveryDayAward::today() {
    return wallClockNow() / 86400;
}

int64_t EveryDayAward::daysSinceLastAward() {
    const int64_t last = UserData::getInstance()->get<int>(kDayKey, 0);
    if (last == 0) return 1;
    return today() - last;
}

void EveryDayAward::markAwardDay() {
    UserData::getInstance()->set(kDayKey, toStr(today()));
}

bool EveryDayAward::init() {
    if (!LayerExt::init()) return false;
    NodeExt::load(kLayout);
    const int64_t days = daysSinceLastAward();
    // Taken today, or a clock set back before the last award: nothing until the clock passes that day,
    // so switching the clock between two days pays nothing.
    if (days <= 0) return false;
    if (days == 1)
        _number = UserData::getInstance()->get<unsigned int>(kNumberKey, 0) % 6 + 1;
    else
        _number = 1;
    if (_number <= 5) {
        _gearName = kGears[_number - 1].name;
        _gearLevel = kGears[_number - 1].level;
    }
    // The layout's list of nodes to hide is read and has no use yet.
    splitToVector(getParamCollection().get("award_hide"), ',');
    show();
    return true;
}

void EveryDayAward::show() {
    const std::string number = toStr(_number);
    Node* item = getNodeByPath(this, "menuitems/" + number);
    if (auto* label = dynamic_cast<Label*>(getNodeByPath(this, "award_caption")))
        setLabelTextId(label, getParamCollection().get("award_caption_" + number));
    if (!item) return;
    const std::optional<Vec2> held = xmlLoader::point_property("pos", getParamCollection().get("award_pos"));
    const Vec2 target = held.value_or(item->getPosition());
    auto* move = EaseInOut::create(EaseBackInOut::create(MoveTo::create(2.0f, target)), 2.0f);
    auto* scale =
        EaseInOut::create(Sequence::create(ScaleTo::create(1.0f, 1.5f), ScaleTo::create(1.0f, 1.0f)), 2.0f);
    item->runAction(move);
    item->runAction(scale);
    item->setLocalZOrder(999);
    markTodaysSlot(number);
}

void EveryDayAward::markTodaysSlot(const std::string& number) {
    auto* slot = dynamic_cast<Sprite*>(getNodeByPath(this, "days/slot" + number));
    Node* mark = getNodeByPath(this, "days/today");
    if (!slot || !mark) return;
    static const SchemaReader reader(kav::data::kScreenPropertySchema, kLayout);
    static const kav::data::ValueRule& tint = *kav::data::kScreenPropertySchema.find("", "colour", "tint");
    const auto packed = static_cast<unsigned>(
        reader.checked(tint, "today_slot_color", getParamCollection().get("today_slot_color"))
            .value_or(0xFFFFFF));
    slot->setColor(Color3B(packed >> 16 & 0xFF, packed >> 8 & 0xFF, packed & 0xFF));
    // A node's opacity as the screens hold it: 300 would wrap round to 44 in the byte.
    static const kav::data::ValueRule& opacity =
        *kav::data::kScreenPropertySchema.find("", "node", "opacity");
    const std::string text = getParamCollection().get("today_slot_opacity", "255");
    slot->setOpacity(static_cast<GLubyte>(reader.checked(opacity, "today_slot_opacity", text).value_or(255)));
    mark->setPosition(slot->getPosition());
    mark->setVisible(true);
}

void EveryDayAward::showTakenNote() {
    Node* parent = getParent();
    auto* picture = dynamic_cast<Sprite*>(getNodeByPath(this, "menuitems/" + toStr(_number) + "/picture"));
    if (!parent || !picture) return;
    IntrusivePtr<Node> note = xmlLoader::load_node(kTakenNote);
    if (!note) return;
    if (auto* shown = dynamic_cast<Sprite*>(getNodeByPath(note.get(), "picture")))
        shown->setSpriteFrame(picture->getSpriteFrame());
    if (auto* label = dynamic_cast<Label*>(getNodeByPath(note.get(), "text")))
        setLabelTextId(label, _number <= 5 ? "daily_taken_gear" : "daily_taken_glimmers");
    parent->addChild(note, getLocalZOrder() + 1);
    // Its "oncreate" pops it in, lets it rise and fade, and removes it; nothing else starts it.
    if (auto* ext = dynamic_cast<NodeExt*>(note.get())) ext->runEvent("oncreate");
}

ccMenuCallback EveryDayAward::getCallback(const std::string& name) {
    if (name == "get")
        return [alive = _life.watch(), this](Ref* sender) {
            if (!alive.expired()) onGet(sender);
        };
    return LayerExt::getCallback(name);
}

bool EveryDayAward::inventoryFull() const {
    InventoryGear* inventory = InventoryGear::getInstance();
    return !inventory->hasGear(_gearName, static_cast<unsigned>(_gearLevel)) &&
           inventory->getUsedSlots() >= inventory->capacity;
}

void EveryDayAward::onGet(Ref*) {
    if (_done || _number == 0) return;
    IntrusivePtr<EveryDayAward> keepAlive(this);
    if (_number <= 5 && inventoryFull()) {
        // A second "get" while an offer is open asks again with a new one.
        detachOffer();
        _offer = InventoryLayer::showExpandDialog(true);
        // Without an offer to show the award simply stays open.
        if (_offer)
            _offer->getAnswerListeners().add(static_cast<int>(getObjectId()),
                                             [alive = _life.watch(), this](int answer) {
                                                 return !alive.expired() && onExpandAnswer(answer);
                                             });
        return;
    }
    hand(true);
}

bool EveryDayAward::onExpandAnswer(int answer) {
    // Handed out or given up, the award hears the offer no more: the 2 the dialog sends again while
    // closing must not read as a cancel.
    if (_done) {
        detachOffer();
        return false;
    }
    IntrusivePtr<EveryDayAward> keepAlive(this);
    if (answer & DialogConfirm::kCancelled) {
        // The award is given up for today; the cycle goes on from it tomorrow.
        detachOffer();
        hand(false);
        return true;
    }
    // Still full after an "ok" (too few crystals): the offer stays, and its cancel still gives the award up.
    if (inventoryFull()) return false;
    detachOffer();
    hand(true);
    return false;
}

void EveryDayAward::hand(bool give) {
    // The award and its day are saved together: a kill between would offer the same award again.
    UserData::SaveScope once;
    if (give && _number <= 5)
        InventoryGear::getInstance()->addGear(_gearName, static_cast<unsigned>(_gearLevel));
    else if (give)
        ScoreCounter::getInstance()->add(ScoreCounter::kGold, kCurrencyAward, true);
    if (give) showTakenNote();
    finish();
}

void EveryDayAward::finish() {
    _done = true;
    UserData* store = UserData::getInstance();
    markAwardDay();
    store->set<unsigned int>(kNumberKey, _number);
    store->save();
    disappear(true);
}

void EveryDayAward::detachOffer() {
    if (!_offer) return;
    _offer->getAnswerListeners().remove(static_cast<int>(getObjectId()));
    _offer.reset();
}

NS_CC_END
