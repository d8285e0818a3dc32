/*
 * Puts one quest on the map as a button and runs the window behind it. init checks the quest,
 * loads the icon's look and finds the marker; onEnter refreshes that marker whenever the icon
 * comes on stage. A click copies the quest's state into loader macros, loads the window from them
 * and pushes it on the running scene. The window's buttons come back through getCallback, and a
 * successful payment ends in QuestManager::update, which may start further quests.
 */
#include "campaign/quests/QuestIcon.h"

#include <vector>

#include "app/data/UserData.h"
#include "app/services/Statistic.h"
#include "battle/tutorials/TutorialManager.h"
#include "campaign/quests/QuestManager.h"
#include "framework/behaviour/SmartScene.h"
#include "framework/foundations/Macroses.h"
#include "framework/foundations/NodeUtils.h"
#include "framework/foundations/ResourceFiles.h"
#include "framework/foundations/TextConvert.h"
#include "framework/loader/xmlLoader.h"
#include "framework/widgets/DialogConfirm.h"

NS_CC_BEGIN

namespace {

// Null when no scene is running or it is of another class, so callers test the result before they
// push a layer.
SmartScene* runningSmartScene() {
    return dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
}

}  // namespace

bool QuestIcon::init(const IntrusivePtr<Quest>& quest) {
    if (!quest) return false;
    // The callback can outlive the icon, so it holds a watch on _life and does nothing once that
    // has expired, instead of using a dangling this.
    ccMenuCallback click = [alive = _life.watch(), this](Ref* sender) {
        if (!alive.expired()) onClick(sender);
    };
    if (!mlMenuItem::init("", "", "", "", "", click)) return false;

    const bool completed = quest->checkCompleted();
    // Set just for this load, so that the icon's description can depend on completion, and erased
    // right after so that no later description sees it.
    xmlLoader::set_macro("award_enabled", boolToStr(completed));
    NodeExt::load(quest->getIconPath());
    xmlLoader::erase_macro("award_enabled");

    // Without a marker in the description the icon simply shows none.
    const std::string path = getParamCollection().get("path_awardindicator");
    if (!path.empty()) _indicator = getNodeByPath(this, path);
    _quest = quest;
    if (_indicator) _indicator->setVisible(completed);
    return true;
}

void QuestIcon::showIndicator() {
    if (_indicator && _quest) _indicator->setVisible(_quest->checkCompleted());
}

void QuestIcon::onEnter() {
    mlMenuItem::onEnter();
    // Progress may have been made while the icon was off stage, so the state found in init is not
    // relied on.
    showIndicator();
    if (!_quest) return;
    UserData* store = UserData::getInstance();
    const std::string key = firstEntryKey(_quest->getName());
    // A missing key reads as true, which makes the first entry the one that passes; the false
    // stored below turns every later one away.
    if (!store->get<bool>(key, true)) return;
    // Stored with the next save the game makes.
    store->set<bool>(key, false);
    runEvent("onActivate");
}

ccMenuCallback QuestIcon::getCallback(const std::string& name) {
    if (name == "award")
        return [alive = _life.watch(), this](Ref* sender) {
            if (!alive.expired()) onAward(sender);
        };
    if (name == "awardlock")
        return [alive = _life.watch(), this](Ref* sender) {
            if (!alive.expired()) onAwardLock(sender);
        };
    return mlMenuItem::getCallback(name);
}

void QuestIcon::onClick(Ref*) {
    // The events and the tutorial run below can lead to the icon's removal; this reference keeps
    // it alive until the method returns.
    IntrusivePtr<QuestIcon> keepAlive(this);
    runEvent("activateStop");
    IntrusivePtr<LayerExt> window = ::create<LayerExt>();
    SmartScene* scene = runningSmartScene();
    if (window && scene && _quest) {
        std::vector<std::string> icons = splitToVector(_quest->getAwardsIcons(), ',');
        // Callback names in the window reach this icon once the window's own are tried.
        retain();
        xmlLoader::push_loading_stack(this);

        const auto& awards = _quest->getAwards();
        // Collects the name of each macro set below, so that all of them can be erased after the
        // load.
        std::vector<std::string> set;
        // Every row of the window is named: a row without an award is hidden and names no image.
        for (size_t i = 0; i < kAwardRows; ++i) {
            const std::string index = toStr(i);
            // A row needs both an icon and an award: with two icons and one award only row 0 is
            // shown, and rows 1 and 2 are hidden.
            const bool shown = i < icons.size() && i < awards.size();
            // Gold is paid as crystals, so it shows as crystals.
            std::string icon = shown ? icons[i] : std::string();
            if (icon == "images::icon_gold.png") icon = "images::icon_crystal.png";
            xmlLoader::set_macro("award_icon" + index, icon);
            xmlLoader::set_macro("award_text" + index, shown ? toStr(awards[i]->getAmount()) : std::string());
            xmlLoader::set_macro("award_visible" + index, boolToStr(shown));
            for (const char* prefix : {"award_icon", "award_text", "award_visible"})
                set.push_back(prefix + index);
        }

        // Has to run before the progress getters, which return the sums this check has just
        // refreshed.
        const bool completed = _quest->checkCompleted();
        const int total = _quest->getProgressTotal();
        // Counters can run past their goal: 7 of 5 is shown as 5 of 5.
        const int current = std::min(_quest->getProgressCurrent(), total);
        const std::vector<std::pair<std::string, std::string>> macros = {
            {"award_visibled", boolToStr(completed)},
            {"awardlock_visibled", boolToStr(!completed)},
            {"progress1", toStr(current)},
            {"progress2", toStr(total)},
            {"showprogress", boolToStr(_quest->getShowProgress())},
            {"caption", _quest->getCaption()},
            {"description", _quest->getDesc()},
            {"character", _quest->getCharacter()},
        };
        for (const auto& [name, value] : macros) {
            xmlLoader::set_macro(name, value);
            set.push_back(name);
        }

        // The macros are put in while the description loads, so they must all be set by now. The
        // window's texts do not change afterwards; a new click loads a new window.
        window->load(_quest->getDescPath());
        for (const std::string& name : set)
            xmlLoader::erase_macro(name);
        xmlLoader::pop_loading_stack();

        // Without the file the layer is not shown, its path goes to the statistics, and _window
        // keeps its earlier value.
        if (isFileExist(_quest->getDescPath())) {
            scene->pushLayer(window, true);
            _window = window;
        } else {
            ParamCollection params;
            params["event"] = "error_filenotfound";
            params["path"] = _quest->getDescPath();
            statistic::send(params);
        }
    }
    // Sent even when no window could be opened, so a tutorial step waiting for the click still
    // gets its event.
    TutorialManager::getInstance()->dispatch("quest_opendesc");
}

void QuestIcon::onAward(Ref* sender) {
    // QuestManager::update tells its listeners that the quests have changed, and one of them may
    // drop this icon while the method is still running.
    IntrusivePtr<QuestIcon> keepAlive(this);
    if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
    // The award and the quests it lets start are saved together.
    UserData::SaveScope once;
    // When nothing was paid, for instance because the inventory is full, the window stays open and
    // the quest list is left as it is.
    if (!_quest || !_quest->giveAwards()) return;
    if (_window) _window->disappear(false);
    QuestManager::getInstance()->update();
}

void QuestIcon::onAwardLock(Ref*) {
    IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(kAwardLockDialog, "", false);
    SmartScene* scene = runningSmartScene();
    if (dialog && scene) scene->pushLayer(dialog, true);
}

NS_CC_END
