// The battle's screens open the campaign's by the factory keys the start-up registers: the battle's and
// the campaign's tests register them once, as the start-up does (one object linked into both suites).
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
