// The world map's button of one active quest. Its look comes from the quest's icon description, with a
// marker that shows a waiting award; a click opens the quest's window with its texts, progress and
// awards given as loader macros, whose "award" button pays the awards and "awardlock" says why not yet.
#pragma once

#include <string>

#include "campaign/quests/Quest.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/LayerExt.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

class QuestIcon : public mlMenuItem {
public:
    QuestIcon() = default;

    using mlMenuItem::init;
    bool init(const IntrusivePtr<Quest>& quest);
    void onEnter() override;
    // "award", "awardlock", then the item's own descriptions.
    ccMenuCallback getCallback(const std::string& name) override;

    void onClick(Ref* sender);
    void onAward(Ref* sender);
    void onAwardLock(Ref* sender);

    const IntrusivePtr<Quest>& getQuest() const { return _quest; }
    const IntrusivePtr<Node>& getIndicator() const { return _indicator; }
    const IntrusivePtr<LayerExt>& getWindow() const { return _window; }

    // The user-data flag of the icon's first entry, after which "onActivate" never runs again.
    static std::string firstEntryKey(const std::string& quest) { return "QuestIcon_onEnter_" + quest; }
    static constexpr const char* kAwardLockDialog = "ini/dialogs/dialog_awardlock.xml";
    // The award rows of a quest window ("award0" to "award2"); further awards are paid, not shown.
    static constexpr size_t kAwardRows = 3;

private:
    void showIndicator();

    IntrusivePtr<Node> _indicator;
    IntrusivePtr<Quest> _quest;
    IntrusivePtr<LayerExt> _window;
};

NS_CC_END
