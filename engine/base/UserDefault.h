// Engine key/value defaults. The game keeps nothing here (it has its own store); flush is a no-op.
#pragma once

#include "base/ccMacros.h"

NS_CC_BEGIN

class UserDefault {
public:
    static UserDefault* getInstance();
    void flush() {}
};

NS_CC_END
