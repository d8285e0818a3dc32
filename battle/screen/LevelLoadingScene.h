// The scene between the map and the battle: a hint, a 10.1 s bar, the unit count and the launch count.
// Meanwhile the battle's map picture is decoded on the texture cache's loader thread and kept, and every
// picture the game holds (the map's, the sheets, the fonts) is handed to the renderer a little each
// frame, so that the battle finds them ready to draw. It then replaces itself with the battle scene and
// hands the battle the number of creeps to come.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "cocos2d.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class LevelLoadingScene : public SmartScene, public NodeExt {
public:
    using Sheets = std::vector<std::pair<std::string, std::string>>;
    // The loading screen lasts this long of frame time.
    static constexpr double kDuration = 10.1;

    LevelLoadingScene() = default;

    using NodeExt::init;
    using SmartScene::init;
    bool init(int level, int mode);
    Node* asNode() override { return this; }
    // "resources": "atlases" for every level, "optional" by bundle (an enemy type).
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    void update(float dt) override;
    // The battle scene replaces this one; without one, the world map does.
    void startBattle();

    ProgressTimer* getBar() const { return _bar; }
    double getElapsed() const { return _elapsed; }
    // Per unit type, how many the level's waves bring.
    const std::map<std::string, int>& getUnitCounts() const { return _unitCounts; }
    int getUnitTotal() const;
    // The sheets given to the loader: the common ones, then those of the level's enemy types.
    const Sheets& getRequestedSheets() const { return _requested; }
    bool isBattleStarted() const { return _battleStarted; }

private:
    void createProgressBar();
    void countUnits();
    void countWave(const pugi::xml_node& wave);
    void countGeneratedUnits(const std::string& name);
    void startLoading();
    void preparePictures();
    void readyPicturesForDrawing(int64_t bytes);
    void countLaunch();
    void showHint();

    double _elapsed = 0;
    IntrusivePtr<ProgressTimer> _bar;
    int _level = 0;
    int _mode = 0;
    Sheets _sheets;
    std::map<std::string, Sheets> _optionalSheets;
    std::map<std::string, int> _unitCounts;
    Sheets _requested;
    // Held by the scene until the battle has them; a decode that ends after the scene is gone finds none.
    std::shared_ptr<std::vector<IntrusivePtr<Texture2D>>> _prepared =
        std::make_shared<std::vector<IntrusivePtr<Texture2D>>>();
    bool _started = false;
    bool _battleStarted = false;
};

NS_CC_END
