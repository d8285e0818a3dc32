// Common engine macros: namespaces, create functions, callbacks, safe retain/release.
#pragma once

#include <cassert>
#include <functional>
#include <sys/types.h>  // ssize_t

#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d

// With NDEBUG set, assert drops its argument, so the condition must have no side effects the
// program relies on. CCASSERT also discards msg in every build.
#define CC_ASSERT(cond) assert(cond)
#define CCASSERT(cond, msg) assert(cond)

// The do/while (0) wrapper makes the macro one statement, so it can stand in an if/else without
// braces. The argument is evaluated twice and assigned to, so it must be a plain variable or
// member.
#define CC_SAFE_DELETE(p) \
    do {                  \
        delete (p);       \
        (p) = nullptr;    \
    } while (0)
#define CC_SAFE_DELETE_ARRAY(p) \
    do {                        \
        delete[] (p);           \
        (p) = nullptr;          \
    } while (0)
// Leaves the pointer as it was. Use CC_SAFE_RELEASE_NULL when the variable lives on, so that it is
// not used or released again.
#define CC_SAFE_RELEASE(p) \
    do {                   \
        if (p) (p)->release(); \
    } while (0)
#define CC_SAFE_RELEASE_NULL(p)  \
    do {                         \
        if (p) {                 \
            (p)->release();      \
            (p) = nullptr;       \
        }                        \
    } while (0)
#define CC_SAFE_RETAIN(p) \
    do {                  \
        if (p) (p)->retain(); \
    } while (0)

// Allocates, initialises and autoreleases; null when init() fails (the object is deleted at once).
#define CREATE_FUNC(__TYPE__)               \
    static __TYPE__* create() {             \
        __TYPE__* pRet = new __TYPE__();    \
        if (pRet->init()) {                 \
            pRet->autorelease();            \
            return pRet;                    \
        }                                   \
        delete pRet;                        \
        return nullptr;                     \
    }

// The number counts the arguments left open for the caller; any extra arguments are bound now and
// passed after those. The ## removes the comma when there are none. std::bind stores the target
// pointer as given and does not retain it, so the target must outlive the callback.
#define CC_CALLBACK_0(__selector__, __target__, ...) std::bind(&__selector__, __target__, ##__VA_ARGS__)
#define CC_CALLBACK_1(__selector__, __target__, ...) \
    std::bind(&__selector__, __target__, std::placeholders::_1, ##__VA_ARGS__)
#define CC_CALLBACK_2(__selector__, __target__, ...) \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)
#define CC_CALLBACK_3(__selector__, __target__, ...)                                                   \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3, \
              ##__VA_ARGS__)

// Takes a qualified name such as Type::method, as a pointer to member needs one.
#define CC_SCHEDULE_SELECTOR(_SELECTOR) static_cast<cocos2d::SEL_SCHEDULE>(&_SELECTOR)
#define schedule_selector(_SELECTOR) CC_SCHEDULE_SELECTOR(_SELECTOR)

// UINT_MAX is looked up where the macro is used, so the climits include at the end of this header
// comes early enough.
#define CC_REPEAT_FOREVER (UINT_MAX - 1)

// The parentheses let a sum be passed: (90 + 90) gives about 3.14159. The constants are floats, so
// a float argument stays a float.
#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__) * 0.01745329252f)
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__) * 57.29577951f)

#define CC_UNUSED_PARAM(unusedparam) (void)unusedparam
#define CC_DLL
#define CC_DEPRECATED_ATTRIBUTE

#include <climits>
