#include "battle/screen/LevelLoadingScene.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "2d/FontAtlasCache.h"
#include "app/services/ScreenKeys.h"
#include "app/data/LevelSchema.h"
#include "battle/screen/BattleScreenSchema.h"
#include "battle/screen/GameLayer.h"
#include "battle/screen/GameScene.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/resources/ImageManager.h"
#include "framework/resources/Language.h"
#include "framework/resources/LayerLoader.h"

NS_CC_BEGIN

namespace {

constexpr const char* kDescription = "ini/levelloadingscene.xml";
constexpr const char* kHalvoryTemplate = "ini/maps/halvory_part.xml";
constexpr int kHalvoryUnits = 9;
constexpr int kLoaderTag = 999;
// Frame times add up with rounding: a frame within this of the end counts as reaching it.
constexpr double kTimeTolerance = 1e-4;
// Of the pictures handed to the renderer, about this many bytes a frame: a towers sheet in five frames,
// none of them long.
constexpr int64_t kReadiedBytesPerFrame = 4 << 20;

}  // namespace

bool LevelLoadingScene::init(int level, int mode) {
    setShadowOpacity(0);
    if (!SmartScene::init(IntrusivePtr<Layer>(Layer::create()))) return false;
    _level = level;
    _mode = mode;
    createProgressBar();
    load(kDescription);
    showHint();
    scheduleUpdate();
    countUnits();
    // A launch that never reached its battle left its scope behind: at most one level scope at a time.
    ImageManager* images = ImageManager::getInstance();
    images->dropLevelScopes();
    images->pushScope();
    startLoading();
    preparePictures();
    runEvent("appearance");
    countLaunch();
    return true;
}

void LevelLoadingScene::createProgressBar() {
    Node* progress = Node::create();
    progress->setName("progress");
    addChild(progress);
    Sprite* sprite = createSpriteFromFrameOrFile("title::progbar2.png");
    if (!sprite) return;
    _bar = ProgressTimer::create(sprite);
    if (!_bar) return;
    _bar->setName("bar");
    _bar->setBarChangeRate(Vec2(1, 0));
    _bar->setMidpoint(Vec2(0, 0.5f));
    _bar->setType(ProgressTimer::Type::BAR);
    _bar->setPercentage(0);
    progress->addChild(_bar);
}

bool LevelLoadingScene::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "resources") return NodeExt::loadXmlEntity(tag, element);
    for (pugi::xml_node sheet : element.child("optional").children())
        _optionalSheets[sheet.attribute("bundle").as_string()].emplace_back(
            sheet.attribute("path").as_string(), sheet.attribute("name").as_string());
    for (pugi::xml_node sheet : element.child("atlases").children())
        _sheets.emplace_back(sheet.attribute("path").as_string(), sheet.attribute("name").as_string());
    return true;
}

void LevelLoadingScene::showHint() {
    mlUserData* userData = mlUserData::current();
    if (!userData) return;
    const int launch = userData->get<int>("level_loading_hint_index", 0);
    // Kept for the next save.
    userData->set<int>("level_loading_hint_index", launch + 1);

    const ParamCollection& params = getParamCollection();
    int hint = launch;
    if (!params.count("advice" + std::to_string(launch))) {
        const int count =
            static_cast<int>(SchemaReader(kav::data::kBattleScreenSchema, kDescription)
                                 .value("paramcollection", "hintmax", params.get("hintmax", "0"))
                                 .value_or(0));
        hint = count >= 1 ? launch % count : 0;
    }
    const std::string textId = params.get("advice" + std::to_string(hint), "");
    const std::string character = params.get("character" + std::to_string(hint), "");
    const std::string text = Language::getInstance()->string(textId, 10);

    if (Node* cloud = getChildByName("cloud"))
        if (auto* label = dynamic_cast<LabelProtocol*>(cloud->getChildByName("advice")))
            label->setString(text);
    if (!character.empty())
        if (Node* picture = getChildByName(character)) picture->setVisible(true);
}

void LevelLoadingScene::countUnits() {
    const std::string base = "ini/maps/map" + std::to_string(_level);
    const std::string path = isFileExist(base + "_d.xml") ? base + "_d.xml" : base + ".xml";
    XmlDocumentPtr document = loadXmlDocument(path);
    if (!document) return;
    const pugi::xml_node root = document->document_element();
    pugi::xml_node waves;
    if (_mode == 0) waves = root.child("waves");
    if (_mode == 1) waves = root.child("waves_hard");
    for (pugi::xml_node wave : waves.children())
        if (wave.type() == pugi::node_element) countWave(wave);
}

void LevelLoadingScene::countWave(const pugi::xml_node& wave) {
    const std::string name = wave.attribute("name").as_string();
    if (!name.empty()) {
        int count = SchemaReader(kav::data::kLevelSchema, "ini/maps/map" + std::to_string(_level))
                        .whole(wave, "wave", "count");
        if (std::string(wave.attribute("template").as_string()) == kHalvoryTemplate) count *= kHalvoryUnits;
        _unitCounts[name] += count;
    }
    countGeneratedUnits(name);
    for (pugi::xml_node unit : wave.children()) {
        const std::string unitName = unit.attribute("name").as_string();
        if (unitName.empty()) continue;
        _unitCounts[unitName] += 1;
        countGeneratedUnits(unitName);
    }
}

void LevelLoadingScene::countGeneratedUnits(const std::string& name) {
    if (name.empty()) return;
    XmlDocumentPtr document = loadXmlDocument("ini/units/" + name + ".xml");
    if (!document) return;
    const pugi::xml_node wave =
        document->document_element().child("events").child("eventlist").child("wavegenerator").child("wave");
    for (pugi::xml_node unit : wave.children()) {
        const std::string unitName = unit.attribute("name").as_string();
        if (!unitName.empty()) _unitCounts[unitName] += 1;
    }
}

void LevelLoadingScene::startLoading() {
    LayerLoader* loader = LayerLoader::create({}, [this] { _started = true; });
    if (loader) {
        _requested = _sheets;
        loader->addAtlases(_sheets);
        for (const auto& [name, count] : _unitCounts) {
            (void)count;
            auto bundle = _optionalSheets.find(name);
            if (bundle == _optionalSheets.end()) continue;
            loader->addAtlases(bundle->second);
            _requested.insert(_requested.end(), bundle->second.begin(), bundle->second.end());
        }
        addChild(loader, kLoaderTag, kLoaderTag);
        loader->setVisible(false);
    }
    // The battle does not wait for the sheets.
    _started = true;
}

// The map picture GameLayer::loadLevel shows, decoded here off the main thread instead of in the frame
// that builds the battle. A battle built before it arrives decodes it itself, as without this.
void LevelLoadingScene::preparePictures() {
    const std::string map = "images/maps/map" + std::to_string(_level + 1) + ".jpg";
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache || !isFileExist(map)) return;
    std::weak_ptr<std::vector<IntrusivePtr<Texture2D>>> prepared = _prepared;
    cache->addImageAsync(map, [prepared](Texture2D* texture) {
        if (auto held = prepared.lock(); held && texture) held->emplace_back(texture);
    });
}

// Each picture's first draw would hand it to the renderer in the battle's frame; here the renderer
// makes it ready a slice a frame: the cached pictures (the map's, the sheets, the bitmap fonts) and the
// glyph pages of the fonts in use. Only once the scene shows: the screen before it is gone, and with it
// the pictures only it drew.
void LevelLoadingScene::readyPicturesForDrawing(int64_t bytes) {
    Director* director = Director::getInstance();
    RenderBackend* backend = director->getRenderer() ? director->getRenderer()->getBackend() : nullptr;
    TextureCache* cache = director->getTextureCache();
    if (!backend || !cache || !isRunning()) return;
    for (const std::vector<Texture2D*>& textures : {cache->getTextures(), FontAtlasCache::pageTextures()})
        for (Texture2D* texture : textures)
            if (!backend->prepare(texture, bytes) && bytes <= 0) return;
}

void LevelLoadingScene::countLaunch() {
    if (mlUserData* userData = mlUserData::current()) userData->addLevelReplay(_level, _mode);
}

int LevelLoadingScene::getUnitTotal() const {
    int total = 0;
    for (const auto& [name, count] : _unitCounts) {
        (void)name;
        total += count;
    }
    return total;
}

void LevelLoadingScene::update(float dt) {
    _elapsed += dt;
    const double percent = _elapsed / kDuration * 100.0;
    if (_bar) _bar->setPercentage(static_cast<float>(std::min(percent, 100.0)));
    readyPicturesForDrawing(kReadiedBytesPerFrame);
    if (_started && !_battleStarted && _elapsed + kTimeTolerance >= kDuration) startBattle();
}

void LevelLoadingScene::startBattle() {
    if (_battleStarted) return;
    _battleStarted = true;
    IntrusivePtr<GameScene> battle = ::create<GameScene>(_level, _mode);
    if (!battle) {
        log("cannot create battle scene for level [%d]", _level);
        if (IntrusivePtr<Scene> map = createMapScene()) Director::getInstance()->replaceScene(map);
        return;
    }
    if (GameLayer* layer = GameLayer::current) layer->setCreepTotal(getUnitTotal());
    // Whatever the screen's frames left (its time passed in a few long ones, or the battle's own set-up
    // loaded more) is readied now, in the screen's last frame: a picture half-handed over would be held
    // twice and finished by a battle frame.
    readyPicturesForDrawing(std::numeric_limits<int64_t>::max());
    Director::getInstance()->replaceScene(battle);
}

NS_CC_END
