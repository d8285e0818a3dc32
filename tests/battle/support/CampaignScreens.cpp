// The battle opens the campaign's screens by the factory keys the start-up registers: the battle's
// tests register them once, as the start-up does.
#include <gtest/gtest.h>

#include "campaign/startup/CampaignScreens.h"
#include "framework/foundations/Factory.h"

namespace {

class CampaignScreens : public ::testing::Environment {
public:
    void SetUp() override { cocos2d::registerCampaignScreens(*cocos2d::Factory::getInstance()); }
};

[[maybe_unused]] const ::testing::Environment* const kCampaignScreens =
    ::testing::AddGlobalTestEnvironment(new CampaignScreens);

}  // namespace
