// Reference-counted base of every engine object.
#pragma once

#include "base/ccMacros.h"

NS_CC_BEGIN

class Ref {
public:
    void retain();
    // Deletes the object synchronously when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool, released after the frame.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    virtual ~Ref();

    // Process-unique serial number, given at construction and never reused; fits a positive int.
    unsigned int _ID;
    unsigned int getObjectId() const { return _ID; }

    // Objects alive in the process, for a long run's leak report.
    static unsigned long getLiveCount();

protected:
    Ref();

    unsigned int _referenceCount;
};

class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

// The end of a create function: the new object autoreleased when its init succeeded, otherwise released
// (which destroys it) and null.
template <class T>
T* initialisedOrNull(T* object, bool initialised) {
    if (initialised) {
        object->autorelease();
        return object;
    }
    object->release();
    return nullptr;
}

class Node;
class Event;
typedef void (Ref::*SEL_CallFunc)();
typedef void (Ref::*SEL_CallFuncN)(Node*);
typedef void (Ref::*SEL_MenuHandler)(Ref*);
typedef void (Ref::*SEL_SCHEDULE)(float);

#define CC_CALLFUNC_SELECTOR(_SELECTOR) static_cast<cocos2d::SEL_CallFunc>(&_SELECTOR)
#define CC_MENU_SELECTOR(_SELECTOR) static_cast<cocos2d::SEL_MenuHandler>(&_SELECTOR)

NS_CC_END
