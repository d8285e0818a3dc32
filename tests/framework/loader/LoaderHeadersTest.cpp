#include <gtest/gtest.h>

#include "framework/Factory.h"
#include "framework/LayerExt.h"
#include "framework/NodeExt.h"
#include "framework/xmlLoader.h"

using namespace cocos2d;

TEST(LoadableNodes, FactoryKeysBuildTheirClasses) {
    EXPECT_TRUE(Factory::getInstance()->build<LayerExt>("layerext"));
    EXPECT_TRUE(Factory::getInstance()->build<NodeExt_>("nodeext"));
    EXPECT_TRUE(Factory::getInstance()->build<MenuExt>("menuext"));
}
