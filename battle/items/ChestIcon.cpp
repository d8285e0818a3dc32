#include "battle/items/ChestIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/awards/QuestAward.h"
#include "app/gear/InventoryGear.h"
#include "app/services/ScreenKeys.h"
#include "battle/screen/GameLayer.h"
#include "framework/widgets/DialogConfirm.h"
#include "battle/items/ChestSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/Factory.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

constexpr float kTargetMargin = 100.0f;
constexpr float kTargetDrop = 50.0f;

bool inventoryFull() {
    InventoryGear* inventory = InventoryGear::getInstance();
    return inventory->getUsedSlots() >= inventory->capacity;
}

}  // namespace

ChestIcon::~ChestIcon() = default;

bool ChestIcon::init(Vec2 position) {
    if (!Menu::init()) return false;
    drawAward();
    setPosition(position);
    setContentSize(Size::ZERO);
    // Outside a battle (a showcase) the screen stands for the map.
    const Size map =
        GameLayer::current ? GameLayer::current->getMapSize() : Director::getInstance()->getVisibleSize();
    const Vec2 target = chestTarget(position, map);
    xmlLoader::set_macro("to_pos_x", toStr(target.x));
    xmlLoader::set_macro("to_pos_y", toStr(target.y));
    NodeExt::load("ini/layers/chest_icon.xml");
    runEvent("appearance");
    return true;
}

Vec2 ChestIcon::chestTarget(const Vec2& position, const Size& map) {
    // A map smaller than the margins keeps the lower bound.
    auto clampInto = [](float value, float extent) {
        return std::max(kTargetMargin, std::min(value, extent - kTargetMargin));
    };
    return Vec2(clampInto(position.x, map.width), clampInto(position.y - kTargetDrop, map.height));
}

void ChestIcon::drawAward() {
    _award.reset();
    XmlDocumentPtr document = loadXmlDocument("ini/chest.xml");
    pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    const SchemaReader reader(kav::data::kChestSchema, "ini/chest.xml");
    reader.reportUnknown(root);
    std::vector<pugi::xml_node> awards;
    std::vector<float> weights;
    float total = 0, heaviest = 0;
    for (pugi::xml_node award : root.child("awards").children()) {
        if (award.type() != pugi::node_element) continue;
        awards.push_back(award);
        const float weight = reader.number(award, "awards/*", "probability");
        weights.push_back(weight);
        total += weight;
        heaviest = std::max(heaviest, weight);
    }
    // Weights whose sum leaves the float range draw as the same weights scaled down.
    if (!std::isfinite(total)) {
        total = 0;
        for (float& weight : weights)
            total += weight /= heaviest;
    }
    // Nothing to draw from: no award rather than an endless draw.
    if (awards.empty() || !(total > 0)) {
        log("chest without weighted awards [ini/chest.xml]");
        return;
    }
    // A candidate drawn evenly is kept with the chance of its share; each try keeps one with a chance of
    // at least one in the number of awards, and past the bound the heaviest is taken.
    size_t chosen = static_cast<size_t>(std::max_element(weights.begin(), weights.end()) - weights.begin());
    const size_t tries = 64 * awards.size();
    for (size_t attempt = 0; attempt < tries; ++attempt) {
        const size_t candidate = static_cast<size_t>(std::rand()) % awards.size();
        const float draw = static_cast<float>(std::rand() % 32768) / 32768.0f;
        if (weights[candidate] / total > draw) {
            chosen = candidate;
            break;
        }
    }
    const pugi::xml_node element = awards[chosen];
    const std::string type = element.attribute("type").as_string();
    _award = Factory::getInstance()->build<QuestAward>(type);
    if (!_award) {
        log("chest award of unknown type [%s]", type.c_str());
        return;
    }
    _award->load(element);
    if (auto* gear = dynamic_cast<QuestAwardGear*>(_award.get())) {
        xmlLoader::set_macro("awardtype_scores", boolToStr(false));
        xmlLoader::set_macro("awardtype_gear", boolToStr(true));
        xmlLoader::set_macro("gear_name", gear->getName());
        xmlLoader::set_macro("gear_level", toStr(gear->getLevel()));
    } else {
        xmlLoader::set_macro("awardtype_scores", boolToStr(true));
        xmlLoader::set_macro("awardtype_gear", boolToStr(false));
        // The hidden gear sprite is still built: give it a picture that exists.
        xmlLoader::set_macro("gear_name", "empty");
        xmlLoader::set_macro("money_count", toStr(_award->getAmount()));
        xmlLoader::set_macro("money_type", _award->hasCrystalOrGold() ? "@" : "&");
    }
}

ccMenuCallback ChestIcon::getCallback(const std::string& description) {
    if (description == "open") return [this](Ref*) { open(); };
    return NodeExt::getCallback(description);
}

void ChestIcon::open() {
    if (!_award) return;
    // A gear that does not fit stays in the chest, which stays on the map: the player may make room
    // (the dialog offers the slots) and open it again.
    if (dynamic_cast<QuestAwardGear*>(_award.get()) && inventoryFull()) {
        showInventoryExpansion(true);
        return;
    }
    IntrusivePtr<QuestAward> award = _award;
    _award.reset();
    award->give();
    IntrusivePtr<ChestIcon> hold(this);
    runEvent("open");
}

NS_CC_END
