/*
 * Builds each loadable class from its factory key with no registration in the test, so the keys
 * must already be registered.
 */
#include <gtest/gtest.h>

#include "framework/foundations/Factory.h"
#include "framework/loader/LayerExt.h"
#include "framework/loader/NodeExt.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;

TEST(LoadableNodes, FactoryKeysBuildTheirClasses) {
    EXPECT_TRUE(Factory::getInstance()->build<LayerExt>("layerext"));
    EXPECT_TRUE(Factory::getInstance()->build<NodeExt_>("nodeext"));
    EXPECT_TRUE(Factory::getInstance()->build<MenuExt>("menuext"));
}
