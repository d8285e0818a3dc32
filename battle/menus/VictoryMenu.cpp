#include "battle/menus/VictoryMenu.h"

#include <algorithm>
#include <vector>

#include "app/data/LevelParams.h"
#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/gear/GearsBase.h"
#include "app/gear/InventoryGear.h"
#include "app/services/ScreenKeys.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/loader/xmlLoader.h"
#include "framework/resources/Language.h"
#include "framework/scrolling/ActionText.h"
#include "framework/widgets/DialogConfirm.h"
#include "framework/widgets/Text.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

namespace {

// The award slots "award1".."award3" of the result screens, and the gear name of a slot left empty.
constexpr int kSlots = 3;
const char* const kEmptySlot = "empty";
// A slot's frame: the inventory's cell for a gear won, its empty cell for a slot that won none.
const char* const kFilledCell = "inv::cell.png";
const char* const kEmptyCell = "inv::cell_empty.png";
// The captions under a gear, as the bag names it: its name's text id, and what its number is, in the current
// language.
std::string gearNameId(const std::string& gear) {
    return "gear" + gear + "_caption";
}
const char* const kLevelCaption = "#victory_gearlevel# ";

// The defeat's hint, by what took the most lanterns: the road's is the file's own.
const char* defeatHint() {
    GameLayer* layer = GameLayer::current;
    switch (layer ? layer->getBoard().mostLanternsTakenBy() : LanternLoss::Road) {
        case LanternLoss::River:
            return "defeat_hint_river";
        case LanternLoss::Sky:
            return "defeat_hint_sky";
        case LanternLoss::Thieves:
            return "defeat_hint_thieves";
        case LanternLoss::Cart:
            return "defeat_hint_cart";
        case LanternLoss::Road:
        case LanternLoss::Count:
            break;
    }
    return "defeat_hint";
}

int fuelCost() {
    GameLayer* layer = GameLayer::current;
    if (!layer) return 0;
    const GameBoard& board = layer->getBoard();
    return LevelParams::getInstance()->getFuelCost(board.getLevelIndex(), board.getGameMode() == 1);
}

}  // namespace

VictoryMenu::~VictoryMenu() = default;

bool VictoryMenu::init(bool victory, int score, int stars) {
    return init(victory, score, stars, decideLevelAwards(stars));
}

bool VictoryMenu::init(bool victory, int score, int stars, const LevelAwards& awards) {
    if (!Layer::init()) return false;
    setKeyboardEnabled(true);
    const std::string file = victory ? "victory.xml" : "defeat.xml";
    _victory = victory;
    _shownAwards = awards.shown;
    _pendingAwards = awards.pending;
    showAwardSlots();
    NodeExt::load("ini/gamescene", file);
    for (int i = 1; i <= kSlots; ++i) {
        xmlLoader::erase_macro("gear" + std::to_string(i));
        xmlLoader::erase_macro("level" + std::to_string(i));
        xmlLoader::erase_macro("gearvisible" + std::to_string(i));
        xmlLoader::erase_macro("slot" + std::to_string(i));
        xmlLoader::erase_macro("levelcaption" + std::to_string(i));
        xmlLoader::erase_macro("namecaption" + std::to_string(i));
    }

    if (auto* hint = getNodeByPath<Text>(this, "window/awards_caption"); hint && !victory) {
        const std::string id = defeatHint();
        hint->setString(Language::getInstance()->string(id));
        hint->setSourceText(id);  // what hot localisation translates again
    }

    Node* menu = getChildByName("menu");
    auto* close = menu ? dynamic_cast<mlMenuItem*>(menu->getChildByName("close")) : nullptr;
    auto* restart = menu ? dynamic_cast<mlMenuItem*>(menu->getChildByName("restart")) : nullptr;
    auto* cost = restart ? dynamic_cast<Label*>(restart->getChildByName("cost")) : nullptr;
    if (close) close->setCallback([this](Ref* sender) { onClose(sender); });
    if (restart) restart->setCallback([this](Ref* sender) { onRestart(sender); });
    if (cost && GameLayer::current) cost->setString(std::to_string(fuelCost()));
    if (Node* star = getChildByName("star" + std::to_string(stars))) star->setVisible(true);
    centreShownAwards();
    matchGearNames();
    // A defeat that won no glimmers shows no count of nothing; with no gear either, its hint stands alone in
    // the middle of the sheet.
    if (Node* line = getChildByName("score"); line && !victory && score <= 0) {
        line->setVisible(false);
        Node* sheet = getNodeByPath(this, "window/sheet");
        Node* hint = getNodeByPath(this, "window/awards_caption");
        if (sheet && hint && _shownAwards.empty())
            hint->setPositionY(sheet->getPositionY() + sheet->getContentSize().height / 2);
    }
    if (auto* label = getNodeByPath<Label>(this, "score/value")) {
        label->setString("0");
        if (IntrusivePtr<ActionText> count =
                ::create<ActionText>(1.0f, 0, score, std::string("@ "), std::string()))
            label->runAction(count.get());
    }

    // Shrunk to fit the screen, never enlarged.
    const Size design = Director::getInstance()->getOpenGLView()
                            ? Director::getInstance()->getOpenGLView()->getDesignResolutionSize()
                            : Director::getInstance()->getVisibleSize();
    const Size content = getContentSize();
    float scale = 1;
    if (content.width > 0) scale = std::min(scale, design.width / content.width);
    if (content.height > 0) scale = std::min(scale, design.height / content.height);
    setScale(scale);

    runEvent("run");
    runEvent("stars" + std::to_string(stars));
    return true;
}

void VictoryMenu::centreShownAwards() {
    // The slots shown stand side by side about the middle one's place, at the description's spacing, so
    // an early win's one or two gears do not sit off to the left of an empty space.
    Node* first = getNodeByPath(this, "window/awards/award1");
    Node* middle = getNodeByPath(this, "window/awards/award2");
    if (!first || !middle) return;
    const float spacing = middle->getPositionX() - first->getPositionX();
    std::vector<Node*> shown;
    for (int i = 1; i <= kSlots; ++i)
        if (Node* slot = getNodeByPath(this, "window/awards/award" + std::to_string(i));
            slot && slot->isVisible())
            shown.push_back(slot);
    if (shown.empty()) {
        // A win that gave no gear says nothing of gears found.
        if (Node* caption = getNodeByPath(this, "window/awards_caption"); caption && _victory)
            caption->setVisible(false);
        return;
    }
    const float start = middle->getPositionX() - spacing * static_cast<float>(shown.size() - 1) / 2;
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->setPositionX(start + spacing * static_cast<float>(i));
}

ccMenuCallback VictoryMenu::getCallback(const std::string& description) {
    for (int i = 0; i < kSlots; ++i)
        if (description == "info" + std::to_string(i + 1))
            return [this, i](Ref* sender) { showAwardInfo(sender, i); };
    return NodeExt::getCallback(description);
}

void VictoryMenu::generateAward(int stars) {
    _pendingAwards = drawLevelAwards(stars);
    _shownAwards = _pendingAwards;
    showAwardSlots();
}

void VictoryMenu::matchGearNames() {
    std::vector<Text*> names;
    for (int i = 1; i <= kSlots; ++i)
        if (auto* name = getNodeByPath<Text>(this, "window/awards/award" + std::to_string(i) + "/name"))
            names.push_back(name);
    if (names.empty()) return;
    // Each name measured in the slot's font and room, off the screen.
    IntrusivePtr<Text> probe = ::create<Text>();
    if (!probe) return;
    probe->setHotLocalisation(false);
    probe->setBMFontFilePath(names.front()->getBMFontFilePath());
    probe->setStrech(names.front()->getStrech());
    float scale = 1;
    for (GearsBase::Kind kind :
         {GearsBase::Damage, GearsBase::Radius, GearsBase::Rate, GearsBase::Crit, GearsBase::CritValue}) {
        probe->setString(Language::getInstance()->string(gearNameId(GearsBase::gearNameOf(kind))));
        scale = std::min(scale, probe->getFitScale());
    }
    for (Text* name : names)
        if (!name->getString().empty()) name->setScale(std::min(scale, name->getFitScale()));
}

void VictoryMenu::showAwardSlots() {
    // Every gear handed out shows in its slot (the first screen's three whatever the stars), framed as the
    // inventory's cells and captioned with its name and level; a slot without one is hidden, though it still
    // holds the inventory's empty cell and the "empty" gear, with no caption, and its tap opens the empty
    // page. Left unset, the slot's picture would be asked for by the macro's own name.
    for (int i = 1; i <= kSlots; ++i) {
        const bool filled = i <= static_cast<int>(_shownAwards.size());
        const Award* award = filled ? &_shownAwards[static_cast<size_t>(i - 1)] : nullptr;
        xmlLoader::set_macro("gear" + std::to_string(i), award ? award->name : std::string(kEmptySlot));
        xmlLoader::set_macro("level" + std::to_string(i),
                             award ? std::to_string(award->level) : std::string());
        xmlLoader::set_macro("gearvisible" + std::to_string(i), award ? "yes" : "no");
        xmlLoader::set_macro("slot" + std::to_string(i), award ? kFilledCell : kEmptyCell);
        xmlLoader::set_macro("levelcaption" + std::to_string(i),
                             award ? kLevelCaption + std::to_string(award->level) : std::string());
        xmlLoader::set_macro("namecaption" + std::to_string(i),
                             award ? gearNameId(award->name) : std::string());
    }
}

void VictoryMenu::giveAwards() {
    handOutLevelAwards(_pendingAwards);
}

bool VictoryMenu::canKeepAwards() const {
    InventoryGear* inventory = InventoryGear::getInstance();
    int needed = 0;
    for (const Award& award : _pendingAwards)
        if (!inventory->hasGear(award.name, static_cast<unsigned>(std::max(award.level, 0)))) ++needed;
    const int used = inventory->getUsedSlots();
    const int free = used >= inventory->capacity ? 0 : inventory->capacity - used;
    return free >= needed;
}

bool VictoryMenu::tryLeave() {
    if (canKeepAwards() || _offerMade) {
        giveAwards();
        return true;
    }
    _offerMade = true;
    IntrusivePtr<DialogConfirm> dialog = showInventoryExpansion(false);
    if (dialog) {
        // Under the menu's own id: the inventory listens under 0 to buy the slots.
        dialog->getAnswerListeners().add(static_cast<int>(getObjectId()),
                                         [this](int answer) { return onExpandAnswer(answer); });
        _offer = dialog.get();
    } else {
        onExpandAnswer(0);
    }
    return false;
}

bool VictoryMenu::onExpandAnswer(int answer) {
    if (answer == DialogConfirm::kConfirmed) return false;
    // Declined: what fits now is handed out; the rest stays pending for the next way out and is lost
    // with the screen.
    giveAwards();
    if (_action == kRestart) {
        onRestart(nullptr);
    } else if (_action == kClose) {
        tryLeave();
        leaveToMap();
    }
    return true;
}

void VictoryMenu::leaveToMap() {
    if (GameLayer::current)
        GameScene::goToMap();
    else
        removeFromParent();
}

void VictoryMenu::onClose(Ref*) {
    _action = kClose;
    if (tryLeave()) leaveToMap();
}

void VictoryMenu::onRestart(Ref*) {
    _action = kRestart;
    if (!tryLeave()) return;
    if (!GameLayer::current) {
        removeFromParent();
        return;
    }
    if (fuelCost() <= ScoreCounter::getInstance()->get(ScoreCounter::kFuel)) {
        runRestart();
        return;
    }
    IntrusivePtr<Layer> shop = createCurrencyShop(ShopMode::FreeGold);
    if (!shop) return;
    if (auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene()))
        scene->pushLayer(IntrusivePtr<Layer>(shop.get()), true);
}

void VictoryMenu::runRestart() {
    if (_restarting) return;
    _restarting = true;
    IntrusivePtr<VictoryMenu> self(this);
    runAction(CallFunc::create([self] {
        if (self->_offer) self->_offer->removeFromParent();
        self->_offer.reset();
        self->removeFromParent();
        GameScene::restart();
    }));
}

void VictoryMenu::onKeyReleased(EventKeyboard::KeyCode key, Event*) {
    if (key != EventKeyboard::KeyCode::KEY_ESCAPE) return;
    if (tryLeave()) leaveToMap();
}

void VictoryMenu::showAwardInfo(Ref*, int index) {
    const std::string name = index >= 0 && index < static_cast<int>(_shownAwards.size())
                                 ? _shownAwards[static_cast<size_t>(index)].name
                                 : std::string(kEmptySlot);
    IntrusivePtr<Layer> layer = xmlLoader::load_node<Layer>("ini/unitinfo/levelaward_" + name + ".xml");
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (scene && layer) scene->pushLayer(layer, true);
}

NS_CC_END
