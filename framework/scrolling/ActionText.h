// Counts a number on a label from a start value to an end value over the action's duration, between a
// fixed prefix and suffix (score and currency tallies).
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"

NS_CC_BEGIN

class ActionText : public ActionInterval {
public:
    ActionText() = default;

    // Whole numbers from a given start.
    bool init(float duration, int start, int end, const std::string& prefix, const std::string& suffix);
    // From the number the label shows when the action starts; no prefix or suffix.
    bool init(float duration, bool wholeNumbers, float end);

    // The target must be a label; without a given start its text is read as the start value.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Counts back to this action's start, from whatever the label shows then.
    ActionText* reverse() const override;
    // The same duration, number kind and end; the start is read from the label again.
    ActionText* clone() const override;

private:
    static ActionText* autoreleased(IntrusivePtr<ActionText> action);

    bool _wholeNumbers = true;
    bool _startGiven = false;
    float _start = 0;
    float _end = 0;
    std::string _prefix;
    std::string _suffix;
    LabelProtocol* _label = nullptr;
};

NS_CC_END
