// The campaign classes the battle calls link before the campaign is built, and answer with empty values.
#include <gtest/gtest.h>

#include "base/Console.h"
#include "campaign/map/MapScene.h"
#include "framework/widgets/DialogConfirm.h"

using namespace cocos2d;

TEST(CampaignStandIns, EmptyAnswersAndOneLineEach) {
    std::vector<std::string> lines;
    setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(create<MapScene>());
    }
    setLogSink({});
    for (const char* member : {"MapScene::init"}) {
        int count = 0;
        for (const std::string& line : lines)
            if (line.find(std::string(member) + " not built yet") != std::string::npos) ++count;
        EXPECT_EQ(count, 1) << member;
    }
}
