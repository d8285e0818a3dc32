/*
 * Builds the single UserDefault on first use and hands out its address.
 */
#include "base/UserDefault.h"

NS_CC_BEGIN

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

NS_CC_END
