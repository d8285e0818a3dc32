#include "battle/tutorials/TutorialManager.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "app/data/ScoreCounter.h"
#include "app/data/UserData.h"
#include "app/gear/InventoryGear.h"
#include "app/services/Statistic.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/tutorials/HintPlacement.h"
#include "battle/tutorials/TutorialsSchema.h"
#include "battle/waves/WaveGenerator.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/GraphicsConvert.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/ParamCollection.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"

NS_CC_BEGIN

namespace {

constexpr const char* kCounterPrefix = "tutorial";

const std::pair<const char*, int> kPropertyNames[] = {
    {"autopos", TutorialManager::kAutoPos},
    {"parent", TutorialManager::kParent},
    {"asblockinglayer", TutorialManager::kAsBlockingLayer},
    {"closebytap", TutorialManager::kCloseByTap},
    {"nexttutorial", TutorialManager::kNextTutorial},
    {"shopgift", TutorialManager::kShopGift},
    {"blockgamelayer", TutorialManager::kBlockGameLayer},
    {"excludetower", TutorialManager::kExcludeTower},
    {"unexcludetower", TutorialManager::kUnexcludeTower},
    {"addgold", TutorialManager::kAddGold},
    {"minsilver", TutorialManager::kMinSilver},
    {"wavespause", TutorialManager::kWavesPause},
    {"addgears", TutorialManager::kAddGears},
};

Node* findFromRunningScene(const std::string& path) {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? getNodeByPath(scene, path) : nullptr;
}

// The build menu lives in the game layer's interface.
MenuCreateTower* findBuildMenu(GameLayer* layer) {
    Node* interface = layer->getChildByName("interface");
    if (!interface) return nullptr;
    for (Node* child : interface->getChildren())
        if (auto* menu = dynamic_cast<MenuCreateTower*>(child)) return menu;
    return nullptr;
}

// "dispatched" takes the entry only when its expansion reads as yes.
bool isDispatched(const std::string& condition) {
    if (condition.empty()) return true;
    const std::string value = xmlLoader::expand_macros(condition);
    return value == "yes" || value == "Yes" || value == "true" || value == "True";
}

// True while a tutorial that showed before is being loaded: its gifts ("addgears", "shopgift") came with
// its first showing and are not given again.
bool g_loadingARepeat = false;

// (event, tutorial) of the close bindings marked done="yes": the event is the tutorial's task, and a
// tutorial closed by it has taught its lesson and never shows again.
std::set<std::pair<std::string, std::string>>& closingTasks() {
    static std::set<std::pair<std::string, std::string>> tasks;
    return tasks;
}

// The count of an "addgears" pair through the gift's schema; a count that gives nothing is told.
int giftCount(const std::string& name, const std::string& value) {
    const SchemaReader reader(kav::data::kTutorialGiftSchema, "tutorial " + xmlLoader::loading_file());
    const int count = value.empty() ? 0 : static_cast<int>(reader.value("addgears", name, value).value_or(0));
    if (count == 0)
        log("Tutorial: \"addgears\" of [%s]: count [%s] gives nothing", name.c_str(), value.c_str());
    return count;
}

// Each gift's gears stack in one slot: a full bag gets that slot, up to the most a bag holds. The gears
// of a pair go in at once and every pair of the gift is saved together.
void addGears(const std::string& text) {
    InventoryGear* inventory = InventoryGear::getInstance();
    const ParamCollection pairs(text);
    UserData::SaveScope once;
    for (const auto& [name, value] : pairs) {
        const int count = giftCount(name, value);
        if (count == 0) continue;
        if (inventory->getUsedSlots() >= inventory->capacity && !inventory->hasGear(name, 1) &&
            inventory->capacity < InventoryGear::maxCapacity()) {
            inventory->capacity += 1;
            inventory->changedListeners.notify();
        }
        inventory->addGears(name, 1, count);
    }
}

}  // namespace

// Tutorial -----------------------------------------------------------------------------------------------

IntrusivePtr<Tutorial> Tutorial::create(const std::string& path) {
    return ::create<Tutorial>(path);
}

bool Tutorial::init(const std::string& path) {
    if (!Layer::init()) return false;
    if (!load(path)) log("Tutorial: cannot load tutorial [%s]", path.c_str());
    // A hint that stands free of the field moves off the pads and towers it would hide.
    if (!_standsOnNode) hintPlacement::standClear(getChildByName("bubble"));
    return true;
}

ccMenuCallback Tutorial::getCallback(const std::string& description) {
    LifeToken::Watch alive = _life.watch();
    if (description == "select_end1" || description == "select_end2") {
        const int answer = description == "select_end1" ? 1 : 2;
        return [alive, this, answer](Ref*) {
            if (!alive.expired()) selectEnd(answer);
        };
    }
    return {};
}

void Tutorial::selectEnd(int answer) {
    IntrusivePtr<Tutorial> keepAlive(this);
    UserData* data = UserData::getInstance();
    data->set<int>("selecthystoryend", answer);
    data->save();
    TutorialManager::getInstance()->close(this);
    statistic::historyChooseEnd(answer);
}

void Tutorial::setCloseByTap(bool enabled) {
    _eventDispatcher->removeEventListenersForTarget(this);
    if (!enabled) return;
    auto* listener = EventListenerTouchOneByOne::create();
    LifeToken::Watch alive = _life.watch();
    // Closed as the finger comes down; the layers the hint covered are back on the stage then, and the touch
    // goes to them afresh, so what lies under the finger (a button, a tower, a pad, the map) takes the same
    // tap rather than losing it. Afresh, since the battle's menus are drawn over every layer and were asked
    // before the hint, while still covered; the first round stops here.
    listener->onTouchBegan = [alive, this](Touch* touch, Event* event) {
        if (alive.expired()) return false;
        IntrusivePtr<Tutorial> keepAlive(this);
        TutorialManager::getInstance()->close(this);
        EventTouch again;
        again.setEventCode(EventTouch::EventCode::BEGAN);
        again.setTouches({touch});
        _eventDispatcher->dispatchEvent(&again);
        if (event) event->stopPropagation();
        return false;
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

Tutorial::~Tutorial() = default;

bool Tutorial::setProperty(int id, const std::string& value) {
    GameLayer* layer = GameLayer::current;
    auto flag = [&value](const char* name) {
        return SchemaReader(kav::data::kTutorialGiftSchema, "tutorial " + xmlLoader::loading_file())
                   .value("tutorial", name, value)
                   .value_or(0) != 0;
    };
    switch (id) {
        case xmlLoader::kPropertyPos:
            // An offset that is no place of finite numbers is told and leaves the hint where it stands.
            setPosition(getPosition() + xmlLoader::point_property("pos", value).value_or(Vec2::ZERO));
            return true;
        case TutorialManager::kAutoPos:
            _standsOnNode = true;
            if (Node* node = findFromRunningScene(value)) setPosition(getPosition() + node->getPosition());
            return true;
        case TutorialManager::kParent:
            if (Node* node = findFromRunningScene(value)) {
                if (getParent()) removeFromParent();
                node->addChild(this);
            }
            return true;
        case TutorialManager::kAsBlockingLayer:
            if (flag("asblockinglayer"))
                if (auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene()))
                    scene->pushLayer(IntrusivePtr<Layer>(this), true);
            return true;
        case TutorialManager::kCloseByTap:
            setCloseByTap(flag("closebytap"));
            return true;
        case TutorialManager::kNextTutorial:
            _nextTutorial = value;
            return true;
        case TutorialManager::kShopGift:
            if (!g_loadingARepeat) UserData::getInstance()->set("shopgift", value);
            return true;
        case TutorialManager::kBlockGameLayer:
            _blocksGameLayer = flag("blockgamelayer");
            if (layer) layer->setInputAllowed(!_blocksGameLayer);
            return true;
        case TutorialManager::kExcludeTower:
            if (layer) layer->excludeTower(value);
            return true;
        case TutorialManager::kUnexcludeTower:
            // The layer's own list keeps the name; only the menu on screen lets the tower be built again.
            if (layer)
                if (MenuCreateTower* menu = findBuildMenu(layer)) menu->removeExcludedTower(value);
            return true;
        case TutorialManager::kAddGold:
            return true;
        case TutorialManager::kMinSilver: {
            // Battle money is a level's own: raised without saving, so the save never holds it.
            ScoreCounter* counters = ScoreCounter::getInstance();
            const int current = counters->get(ScoreCounter::kBattleMoney);
            const int wanted = static_cast<int>(
                SchemaReader(kav::data::kTutorialGiftSchema, "tutorial " + xmlLoader::loading_file())
                    .value("tutorial", "minsilver", value)
                    .value_or(0));
            if (wanted > current) counters->add(ScoreCounter::kBattleMoney, wanted - current, false);
            return true;
        }
        case TutorialManager::kWavesPause:
            _pausesWaves = flag("wavespause");
            WaveGenerator::getInstance()->setRunning(!_pausesWaves);
            return true;
        case TutorialManager::kAddGears:
            if (!g_loadingARepeat) addGears(value);
            return true;
        default:
            return false;
    }
}

// TutorialManager ----------------------------------------------------------------------------------------

TutorialManager::TutorialManager() {
    for (const auto& [name, id] : kPropertyNames) {
        // A name met in some file before the manager existed sits in the table with the id nobody
        // handles; the tutorials' id replaces that one, and only that one.
        auto found = xmlLoader::properties.find(name);
        if (found != xmlLoader::properties.end() && found->second == xmlLoader::kPropertyUnknown)
            found->second = id;
        else
            xmlLoader::add_property(name, id);
    }
}

void TutorialManager::onCreate() {
    load();
}

int TutorialManager::getCounter(const std::string& name) {
    return UserData::getInstance()->get<int>(kCounterPrefix + name, 0);
}

void TutorialManager::load() {
    XmlDocumentPtr document = loadXmlDocument(kFile);
    const pugi::xml_node root = document ? document->document_element() : pugi::xml_node();
    if (!root) {
        log("TutorialManager: cannot load tutorials [%s]", kFile);
        return;
    }
    const SchemaReader reader(kav::data::kTutorialsSchema, kFile);
    reader.reportUnknown(root);
    for (const pugi::xml_node& element : root.child("list").children()) {
        if (element.type() != pugi::node_element) continue;
        if (!isDispatched(element.attribute("dispatched").as_string())) continue;
        Entry entry;
        entry.file = element.attribute("filename").as_string();
        entry.after = element.attribute("after").as_string();
        // Each showing counts once as it opens and once as it closes.
        entry.limit = 2 * (element.attribute("count") ? reader.whole(element, "list/*", "count") : 1);
        entry.forced = reader.flag(element, "list/*", "forced");
        _tutorials[element.name()] = std::move(entry);
    }
    const pugi::xml_node events = root.child("events");
    for (const pugi::xml_node& element : events.child("run").children())
        if (element.type() == pugi::node_element)
            _runs.emplace(element.name(), element.attribute("value").as_string());
    for (const pugi::xml_node& element : events.child("close").children()) {
        if (element.type() != pugi::node_element) continue;
        _closes.emplace(element.name(), element.attribute("value").as_string());
        if (reader.flag(element, "close/*", "done"))
            closingTasks().emplace(element.name(), element.attribute("value").as_string());
    }
}

void TutorialManager::reset() {
    clear();
    load();
}

void TutorialManager::clear() {
    _tutorials.clear();
    _runs.clear();
    _closes.clear();
    closingTasks().clear();
    if (_current) close(_current.get());
}

bool TutorialManager::dispatch(const std::string& event) {
    bool handled = false;
    // Only a tutorial gone from the screen (its layer left, or a scene replaced it) closes here: one a dialog
    // merely covers comes back with its screen and keeps its task. Its own task, done as it went, still
    // ends it for good.
    if (_current &&
        !(_current->getScene() && _current->getScene() == Director::getInstance()->getRunningScene())) {
        const std::string name = _current->getName();
        close(_current.get());
        if (closingTasks().count({event, name}) > 0) markDone(name);
        handled = true;
    }
    // The current tutorial, also one its predecessor's close has just started, takes the event alone: no
    // other tutorial starts over it.
    if (_current) {
        auto [first, last] = _closes.equal_range(event);
        for (auto it = first; it != last; ++it) {
            if (it->second != _current->getName()) continue;
            const std::string name = it->second;
            const bool done = closingTasks().count({event, name}) > 0;
            const bool next = close(_current.get());
            if (done) markDone(name);
            if (!next) dispatch(event);
            return true;
        }
        return handled;
    }
    auto [first, last] = _runs.equal_range(event);
    // Copied: a started tutorial may dispatch while it loads, and a reset would empty the map.
    std::vector<std::string> names;
    for (auto it = first; it != last; ++it)
        names.push_back(it->second);
    for (const std::string& name : names)
        if (run(name)) return true;
    return handled;
}

void TutorialManager::markDone(const std::string& name) {
    auto entry = _tutorials.find(name);
    if (entry != _tutorials.end() && getCounter(name) < entry->second.limit)
        UserData::getInstance()->set<int>(kCounterPrefix + name, entry->second.limit);
}

bool TutorialManager::canRun(const std::string& name) const {
    auto found = _tutorials.find(name);
    if (found == _tutorials.end()) return false;
    const Entry& entry = found->second;
    if (getCounter(name) >= entry.limit) return false;
    if (!entry.after.empty() && getCounter(entry.after) <= 0) return false;
    return entry.forced || UserData::getInstance()->get<bool>("usetutorial", true);
}

bool TutorialManager::run(const std::string& name) {
    auto found = _tutorials.find(name);
    if (found == _tutorials.end() || !canRun(name)) return false;
    const std::string file = found->second.file;
    // Its count and its gifts (gears, the shop's gift) reach the save together.
    UserData::SaveScope once;
    g_loadingARepeat = getCounter(name) > 0;
    UserData::getInstance()->set<int>(kCounterPrefix + name, getCounter(name) + 1);
    IntrusivePtr<Tutorial> tutorial = Tutorial::create(file);
    g_loadingARepeat = false;
    _current = tutorial;
    if (!tutorial) return true;
    tutorial->setName(name);
    tutorial->runEvent("onenter");
    return true;
}

bool TutorialManager::close(Tutorial* tutorial) {
    if (!tutorial) return false;
    IntrusivePtr<Tutorial> keepAlive(tutorial);
    // A block outliving its tutorial would leave the map deaf until some later tutorial lifts it.
    if (tutorial->blocksGameLayer())
        if (GameLayer* layer = GameLayer::current) layer->setInputAllowed(true);
    // Nor may its pause hold the waves: the tutorial that was to lift it may never come (the satchel's
    // second hint waits for the satchel to open).
    if (tutorial->pausesWaves()) WaveGenerator::getInstance()->setRunning(true);
    if (tutorial != _current.get()) {
        tutorial->runEvent("onexit");
        tutorial->removeFromParent();
        return true;
    }
    const std::string name = tutorial->getName();
    UserData::getInstance()->set<int>(kCounterPrefix + name, getCounter(name) + 1);
    tutorial->runEvent("onexit");
    tutorial->removeFromParent();
    const std::string next = tutorial->getNextTutorial();
    _current.reset();
    if (!next.empty()) run(next);
    return !next.empty();
}

NS_CC_END
