// The world map: the valley picture that pans and zooms, one flag per level at its location with the
// dotted road to the next, the quest and promotion icons, and the menu of the map's commands. The map is
// built anew with every map scene; "openalllevels" rebuilds its flags in place.
//
// Levels count from 0: location i of "locations" is level i, location i of "locations_add" is the bonus
// level 100 + i. "level_passed" is the level the player plays next.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/services/ServiceEmulations.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/LayerExt.h"
#include "framework/scrolling/Scissor.h"
#include "framework/scrolling/ScrollMenu.h"
#include "framework/scrolling/Scroller.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

struct MapLocation {
    // The "level_passed" the flag needs to be active; -1: the location's own level.
    int dependence = -1;
    Vec2 position;
    // The control points of the road from this location to the next main one.
    Vec2 controlA;
    Vec2 controlB;
};

class MapLayer : public LayerExt {
public:
    static constexpr const char* kDirectory = "ini/mapscene";
    static constexpr const char* kFile = "layer.xml";
    static constexpr const char* kDotFrame = "images::point.png";
    static constexpr const char* kDotAction = "ini/mapscene/actionpath.xml";
    static constexpr const char* kLockedDialog = "ini/dialogs/dialog_level_locked.xml";
    static constexpr const char* kExitDialog = "ini/dialogs/gameexit.xml";
    static constexpr const char* kClearDialog = "ini/dialogs/clear_userdata.xml";
    // The settings window's node name, as its description gives it.
    static constexpr const char* kSettingsName = "settings";
    static constexpr int kBonusBase = 100;
    // The wait of a flag's first appearance for the road to it, dotted from 2 s to 4 s.
    static constexpr float kFlagAfterRoad = 3;
    // The stored view's parts when only some are stored; with none the view shows the latest open flag.
    static constexpr float kDefaultX = 0;
    static constexpr float kDefaultY = -200;
    static constexpr float kDefaultScale = 1.3f;
    static constexpr float kMaximumScale = 2;
    static constexpr uint8_t kLockedRoadOpacity = 48;

    MapLayer();
    ~MapLayer() override;

    bool init() override;
    // The map under more of the scene's panels: covers are their boxes on the screen (the counters bar
    // and its button), which the views the map chooses keep its flags clear of.
    bool init(const std::vector<Rect>& covers);
    void onEnter() override;

    using NodeExt::load;
    // Applies the description with the map on the loading stack and reads its locations.
    void load(const pugi::xml_node& root) override;
    // The locations are read from the description by load() itself.
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    using NodeExt::setProperty;
    // "enabled" switches the flags.
    bool setProperty(int id, const std::string& value) override;
    ccMenuCallback getCallback(const std::string& description) override;

    // Flags and roads, from scratch.
    void buildFlags();
    IntrusivePtr<mlMenuItem> createFlag(int level, int dependence, const Vec2& position, bool bonus);
    // The road from main location level - 1 to location level; a road not yet travelled is dimmed.
    void drawPath(int level, bool animated, bool passed);
    // level -1: the next level, no lock test.
    virtual void onFlagClicked(Ref* sender, int level, bool bonus);
    void buildQuestsMenu();

    void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) override;
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) override;
    void onKeyReleased(EventKeyboard::KeyCode key, Event* event) override;

    // The commands (MapLayerCommands.cpp).
    virtual void goBack();
    virtual void openInventory(Ref* sender);
    virtual void openShop(Ref* sender);
    virtual void openWiki(Ref* sender);
    virtual void openGearShop(Ref* sender);
    virtual void openUnitInfo(Ref* sender);
    virtual void openItemShop(Ref* sender, const std::string& path);
    virtual void showExitDialog();
    virtual void askClearUserData(Ref* sender);
    virtual void openSettings(Ref* sender);
    virtual void openCredits(Ref* sender);
    virtual void openRateMe(Ref* sender);
    virtual void changeLanguage(const std::string& code);
    virtual void scrollQuests(Ref* sender, int cells);
    virtual void openAllLevels(Ref* sender);
    virtual void toggleScreenMode(Ref* sender);
    virtual void openRecords(Ref* sender);
    virtual void openAdvertisers(Ref* sender);
    // The exit dialog's "yes".
    virtual void quitGame();
    // The exit dialog's listener: quits on a confirming answer only (the dialog also says 2 as it closes).
    bool onExitAnswer(int answer);
    bool onClearUserDataAnswer(int answer);

    // Promotion offers: the request made on every entry, the hand-over from any thread, the handling.
    void requestOffer();
    void onOfferArrived(const appgratis::Offer& offer);
    void handleOffer(const appgratis::Offer& offer);

    // The hooks of the application shell for "screenmode" and "advertisers".
    static std::function<void(mlMenuItem*)> screenModeHook;
    static std::function<void()> advertisersHook;

    // The part of the window the map is seen through: left of the command column (its backing "column"
    // and its buttons), so no flag ever stands behind a command.
    Rect getClearArea() const;
    // The scale as the scroller clamps it, and a position kept within the map's edges at that scale.
    float viewScale(float scale) const;
    Vec2 withinMap(const Vec2& position, float scale) const;
    // What stands over the map on the screen: the quest scrolls' column, the promotion icons and the
    // scene's covers. The map pans beneath them, so a view the map chooses keeps its flags off them.
    std::vector<Rect> getCovers() const;
    // A flag in map space: the box a tap reaches it in and its picture, the stars shown above it
    // included. Zero for no such flag.
    Rect flagPicture(size_t index) const;
    // The scroller's position nearest `wanted`, within the map's edges, at which every box (in map space)
    // stands whole in the clear area and off every cover; none when there is no such position.
    std::optional<Vec2> viewClearing(const std::vector<Rect>& boxes, const Vec2& wanted, float scale) const;
    // The view of main location `level` as it opens: the location in the middle of the clear area as far
    // as the map's edges allow, moved the least that brings its flag and the one just won (the one
    // before) clear of every cover; when both cannot be, its own flag alone.
    Vec2 viewShowing(size_t level, float scale) const;
    // The stored view moved the least that shows the box (in map space) whole and off every cover, when
    // part of it is seen; a box out of sight leaves the view as stored.
    Vec2 viewKeeping(const Rect& box, const Vec2& position, float scale) const;

    Node* getMap() const { return _map; }
    Scroller* getScroller() const { return _scroller; }
    ScrollMenu* getFlagsMenu() const { return _flagsMenu; }
    ScrollMenu* getQuestsMenu() const { return _questsMenu; }
    const std::vector<MapLocation>& getLocations() const { return _locations; }
    const std::vector<MapLocation>& getBonusLocations() const { return _bonusLocations; }
    const std::vector<Node*>& getPathDots() const { return _pathDots; }
    int getAvailable() const { return _available; }

protected:
    // The level's fuel cost in normal mode.
    virtual int fuelCost(int level) const;
    // Pushes the window on the map's scene; false when either is missing.
    bool pushWindow(const IntrusivePtr<Layer>& window, bool exclusive = true);

private:
    static std::vector<MapLocation> readLocations(const pugi::xml_node& list);
    // The scroller holding the map, at the stored view, or showing the latest open flag for a new player
    // and when that flag has just opened; it pans within the clear area and is clipped to it. A stored
    // view that cuts the latest flag (the one played, back from a battle) moves to show it whole.
    // opened: the latest flag has just opened (its road not yet shown).
    void createScroller(bool opened);
    void saveView();
    void buildList(const std::vector<MapLocation>& list, int base, bool bonus, int passed, bool fresh);
    void addPromoIcons();
    void enableMenu(bool enabled);

    IntrusivePtr<Node> _map;
    IntrusivePtr<Scroller> _scroller;
    IntrusivePtr<Scissor<Layer>> _view;
    IntrusivePtr<ScrollMenu> _flagsMenu;
    IntrusivePtr<ScrollMenu> _questsMenu;
    std::vector<MapLocation> _locations;
    std::vector<MapLocation> _bonusLocations;
    std::vector<Node*> _pathDots;  // owned by the map node
    std::vector<Rect> _covers;
    int _available = -1;
    bool _questsListening = false;
};

NS_CC_END
