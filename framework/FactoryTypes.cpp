// The framework's built-in factory keys. Each class is registered here once it exists; the start-up adds
// the battle's and the campaign's keys itself.
#include "framework/Factory.h"

NS_CC_BEGIN

void registerFrameworkTypes(Factory& factory) {
    (void)factory;
}

NS_CC_END
