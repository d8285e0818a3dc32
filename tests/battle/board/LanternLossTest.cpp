// The board counts every lantern for what took it, which the defeat screen's hint names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/BoardFixture.h"
#include "../support/GameTypes.h"
#include "battle/board/GameBoard.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

// A creep of `layer` that walks at 60 points a second and costs `lives` at its way's end; one that costs
// none steals a lantern wherever its waypoint says "event:steal".
std::string creep(const std::string& name, const char* layer, int lives) {
    return "<unit name=\"" + name + "\" unittype=\"creep\" unitlayer=\"" + layer +
           "\" health=\"30\" velocity=\"60\" lifecost=\"" + std::to_string(lives) + R"(">
  <machine_unit start_state="sleep">
    <transitions><sleep move="move"/><move stop="stop"/><stop move="move"/></transitions>
  </machine_unit>
  <events><eventlist name="steal"><playerdamage damage="1"/></eventlist></events>
</unit>)";
}

// A cart the dynamic waypoints follow: it stands about where the map puts it (a unit that never moves is refused).
const char* const kCart = R"(<unit name="cart" unittype="desant" unitlayer="earth" health="1000" velocity="1">
  <paramcollection><routeunit value="yes"/></paramcollection>
</unit>)";

std::string road(int index, const char* type, const std::string& points) {
    return "<r name=\"" + std::to_string(index) + "\" type=\"" + type + "\"><main>" + points + "</main></r>";
}

class LanternLossTest : public BoardTest {};

}  // namespace

TEST_F(LanternLossTest, EachLanternCountsForWhatTookIt) {
    battletest::registerBattleEvents();
    writeResource("ini/units/walker.xml", creep("walker", "earth", 2));
    writeResource("ini/units/swimmer.xml", creep("swimmer", "sea", 2));
    writeResource("ini/units/glider.xml", creep("glider", "sky", 2));
    writeResource("ini/units/thief.xml", creep("thief", "earth", 0));
    writeResource("ini/units/cart.xml", kCart);
    const std::string straight = R"(<p x="1" y="300"/><p x="300" y="300"/>)";
    struct Case {
        const char* what;
        std::string routes, units, wave;
        LanternLoss by;
    };
    const std::vector<Case> cases = {
        {"a road's Murk at the hearth", road(0, "earth", straight), "", "walker", LanternLoss::Road},
        {"a river's", road(0, "sea", straight), "", "swimmer", LanternLoss::River},
        {"a flight path's", road(0, "sky", straight), "", "glider", LanternLoss::Sky},
        {"a thief at its shrine",
         road(0, "earth",
              R"(<p x="1" y="300"/><p x="150" y="300" trigger="1" radius="40" message="event:steal"/>)"
              R"(<p x="300" y="300"/>)"),
         "", "thief", LanternLoss::Thieves},
        // The chase ends where the cart stands, far from the road's last point as written.
        {"a Murk that caught the glim cart",
         road(0, "earth", R"(<p x="200" y="500"/><p x="900" y="500"/>)") +
             road(1, "earth", R"(<p x="1" y="300"/><p x="600" y="300" dynamic="yes"/>)"),
         R"(<u name="cart" pos="200x500"/>)", "walker", LanternLoss::Cart},
    };
    int level = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer.reset();
        layer = battletest::RecordingGameLayer::make();
        const int route = c.by == LanternLoss::Cart ? 1 : 0;
        writeResource("ini/maps/map" + std::to_string(++level) + ".xml",
                      "<map><routes>" + c.routes + "</routes><units>" + c.units +
                          "</units><waves><wave name=\"" + c.wave +
                          "\" count=\"2\" healthrate=\"1\" routeindex=\"" + std::to_string(route) +
                          "\" routesubtype=\"main\"/></waves></map>");
        load(level);
        layer->startWavesOnIcon = true;
        const int before = lives();
        runToEnd(60 * 60);
        ASSERT_TRUE(board().isFinished());
        ASSERT_LT(lives(), before);
        ASSERT_EQ(layer->results.size(), 1u);
        const LevelResult& result = layer->results[0];
        EXPECT_EQ(result.lanternsTaken[static_cast<int>(c.by)], before - lives());
        EXPECT_EQ(board().mostLanternsTakenBy(), c.by);
    }
}

TEST_F(LanternLossTest, TheMostTakenNamesTheLossAndLanternsGivenBackCountForNothing) {
    writeResource("ini/maps/map41.xml",
                  R"(<map><routes><r name="0"><main><p x="1" y="300"/><p x="300" y="300"/></main></r></routes>
        <waves><wave template="ini/waves/none.xml"/></waves></map>)");
    load(41);
    // Nothing taken yet: the road, whose hint is the screen's own.
    EXPECT_EQ(board().mostLanternsTakenBy(), LanternLoss::Road);
    board().levelDamage(-3, LanternLoss::River);
    EXPECT_EQ(board().mostLanternsTakenBy(), LanternLoss::Road);
    board().levelDamage(1, LanternLoss::Road);
    board().levelDamage(2, LanternLoss::Thieves);
    EXPECT_EQ(board().mostLanternsTakenBy(), LanternLoss::Thieves);
    // A tie goes to the first in the list: the road before the thieves.
    board().levelDamage(1, LanternLoss::Road);
    EXPECT_EQ(board().mostLanternsTakenBy(), LanternLoss::Road);
}
