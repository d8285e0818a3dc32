/*
 * Interpolates a number on each step and writes it as a label's text. An init stores the range,
 * startWithTarget finds the label and may read the start from it, and update then writes the text;
 * with a target that is no label, update does nothing.
 */
#include "framework/scrolling/ActionText.h"

#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

bool ActionText::init(float duration, int start, int end, const std::string& prefix,
                      const std::string& suffix) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _wholeNumbers = true;
    _startGiven = true;
    _start = static_cast<float>(start);
    _end = static_cast<float>(end);
    _prefix = prefix;
    _suffix = suffix;
    return true;
}

bool ActionText::init(float duration, bool wholeNumbers, float end) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _wholeNumbers = wholeNumbers;
    _startGiven = false;
    _end = end;
    _prefix.clear();
    _suffix.clear();
    return true;
}

void ActionText::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _label = dynamic_cast<LabelProtocol*>(target);
    if (!_label) {
        log("ActionText: the target is no label [%s]", target ? target->getName().c_str() : "");
        return;
    }
    if (!_startGiven) _start = strToFloat(_label->getString());
}

void ActionText::update(float t) {
    if (!_label) return;
    const float value = _start + (_end - _start) * t;
    const std::string number = _wholeNumbers ? toStr<int>(clampToInt(value)) : toStr<float>(value);
    _label->setString(_prefix + number + _suffix);
}

// Without a given start, _start is read from the label when the action starts, so a reverse made
// before that counts to 0.
ActionText* ActionText::reverse() const {
    return autoreleased(create<ActionText>(_duration, _wholeNumbers, _start));
}

ActionText* ActionText::clone() const {
    return autoreleased(create<ActionText>(_duration, _wholeNumbers, _end));
}

// The engine's copies are autoreleased, like every engine create.
ActionText* ActionText::autoreleased(IntrusivePtr<ActionText> action) {
    if (!action) return nullptr;
    // This reference is handed to the autorelease pool, so the object outlives the IntrusivePtr
    // that lets go at return.
    action->retain();
    action->autorelease();
    return action.get();
}

NS_CC_END
