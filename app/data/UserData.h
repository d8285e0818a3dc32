// The game's one store of the player's progress: the framework's key/value store made a singleton, which
// stamps the save-format version on every save and offers typed operations for the game's own keys.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/documents/mlUserData.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class UserData : public mlUserData, public Singlton<UserData> {
public:
    // Version 2 saves hold the counters enciphered; a save without "version" or below 2 holds them in
    // the clear.
    static constexpr unsigned int kSaveVersion = 2;

    // Writes "version" and then the whole document to the save file; inside a SaveScope, at its end.
    void save() override;

    // One player action, one save: the saves asked for while a scope is open (by the counters, the gear,
    // the flags) are held back and written once when the outermost scope ends, so a kill at any moment
    // leaves the action wholly done or not done. Scopes nest; one that nobody asked to save writes nothing.
    class SaveScope {
    public:
        SaveScope();
        ~SaveScope();
        SaveScope(const SaveScope&) = delete;
        SaveScope& operator=(const SaveScope&) = delete;
    };

    // 0 while the tower type is locked, 1 or more once it is available.
    int getTowerUpgradeLevel(const std::string& tower);

    int getBonusItemCount(const std::string& item);
    // Stores count + delta, never below 0, and returns it; does not save.
    int addBonusItem(const std::string& item, int delta);

    // Keeps the level's best score, recomputes "totalscores" over levels 0 to "level_passed" and returns
    // the best score; does not save.
    int setLevelScore(int level, int score);

    // Erases all of the player's progress in every store that holds some. It reaches the gear, the
    // tutorials and the quests, so it is defined with the progress reset (app/reset/).
    void resetProgress();

private:
    friend class Singlton<UserData>;
    // The save's keys are read through the game's table of them.
    UserData();
    ~UserData() override = default;

    int _scopeDepth = 0;
    bool _savePending = false;
};

NS_CC_END
