// The yes/no dialog: its look comes from a node description whose buttons call "ok", "cancel" and
// "dontask". Answers reach the listeners as 1 (confirmed) or 2 (cancelled), plus 4 while the
// don't-ask box is ticked; a listener answering true closes the dialog. A ticked box is remembered per
// dialog name only with a confirming answer, so that callers may later act as confirmed without asking.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/loader/LayerExt.h"
#include "framework/foundations/Observer.h"

NS_CC_BEGIN

class DialogConfirm : public LayerExt {
public:
    enum Answer { kConfirmed = 1, kCancelled = 2, kDontAskTicked = 4 };

    using LayerExt::init;
    // Loads the description at path with the macro "dontask_visible" set to "yes" or "no" meanwhile;
    // false when the layer cannot be made or the file gives no description.
    virtual bool init(const std::string& path, const std::string& name, bool showDontAsk);

    static IntrusivePtr<DialogConfirm> create(const std::string& path, const std::string& name,
                                              bool showDontAsk);

    // Whether the player asked, in an earlier confirmed dialog of this name, not to be asked again.
    static bool isDontAsk(const std::string& name);
    // Stored in the user data as "yes" under "dialog_dontask_" + name; written by the next save.
    static void setDontAsk(const std::string& name);
    static std::string dontAskKey(const std::string& name) { return "dialog_dontask_" + name; }

    // "ok", "cancel", "dontask", then the layer's descriptions.
    ccMenuCallback getCallback(const std::string& description) override;

    // Disables the "menu" child, tells every listener 2 once more, then leaves as a layer does.
    void disappear(bool force) override;

    void answer(bool confirmed);
    // Flips the box; the item shows its "on" or "off" parameter as its normal image.
    void toggleDontAsk(Ref* item);

    Observer<bool(int)>& getAnswerListeners() { return _answerListeners; }
    const std::string& getName() const { return _dialogName; }
    bool isDontAskTicked() const { return _dontAskTicked; }

private:
    Observer<bool(int)> _answerListeners;
    std::string _dialogName;
    bool _dontAskTicked = false;
};

NS_CC_END
