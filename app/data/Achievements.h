// Counts the player's deeds towards the achievements of "ini/achievements.xml": every achievement bound
// to a reported event name adds the amount to its progress until it reaches its target. Progress is kept
// in the user data under the achievement's name. The tracker grants nothing itself.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class Achievements : public Singlton<Achievements> {
public:
    struct Achievement {
        std::string desc;
        std::string event;
        int award = 0;
        int value = 0;  // target progress
        int progress = 0;
        Vec2 pos;
        std::string icon;  // "images/achievements/" + the file's "icon"
    };

    // Called with the name of an achievement in the event that completes it.
    using CompletionHandler = std::function<void(const std::string&)>;

    void onCreate() override { load(); }

    // Reads the achievements, each progress from the user data.
    void load();
    // Forgets every achievement (a reset loads again afterwards).
    void clear();

    // Advances every achievement of that event, in name order, and stores its progress (not saved).
    void onEvent(const std::string& eventName, int amount);

    // The battle's game layer installs one while it exists; an empty handler removes it.
    void setCompletionHandler(CompletionHandler handler);

    const std::map<std::string, Achievement>& getAchievements() const { return _achievements; }

private:
    friend class Singlton<Achievements>;
    Achievements() = default;
    ~Achievements() = default;

    std::map<std::string, Achievement> _achievements;
    CompletionHandler _completionHandler;
};

NS_CC_END
