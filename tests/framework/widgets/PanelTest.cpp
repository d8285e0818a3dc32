/*
 * Checks how a panel lays out nine images named 1.png to 9.png from one folder: unscaled corners,
 * edges stretched along one axis and a centre stretched along both. Each test gets its own
 * fixture, which registers generated frames under known names before the panel looks them up and
 * removes them when the test ends. A panel gets its pieces once it has both a folder and a size,
 * so the tests set these two and then inspect the children. The expected scales follow from the 20
 * and 10 point frames, so changing those sizes means recalculating the numbers below.
 */
#include <gtest/gtest.h>

#include <string>

#include "../foundations/LogCapture.h"
#include "WidgetFixture.h"
#include "cocos2d.h"
#include "framework/foundations/Factory.h"
#include "framework/widgets/Panel.h"
#include "framework/loader/xmlLoader.h"

using namespace cocos2d;

namespace {

// 20 x 20 corners, 10 x 10 edges and centre under "panelt/", as the game's frames are laid out.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 9; ++i) {
            const bool corner = i == 1 || i == 3 || i == 7 || i == 9;
            const int side = corner ? 20 : 10;
            // The red channel is one byte, so 40 * i wraps from piece 7 on (280 becomes 24), yet
            // all nine values stay different.
            frames.add("panelt/" + std::to_string(i) + ".png", side, side, Color4B(40 * i, 100, 200, 255));
        }
    }

    widgettest::GeneratedFrames frames;
};

TEST_F(PanelTest, FolderAndSizeInEitherOrderBuildNinePieces) {
    auto folderFirst = create<Panel>();
    folderFirst->setFolder("panelt/");
    // A folder without a size builds nothing yet; the size set next triggers the build.
    EXPECT_TRUE(folderFirst->getPieces().empty());
    EXPECT_EQ(folderFirst->getChildrenCount(), 0);
    folderFirst->setContentSize(Size(300, 200));
    EXPECT_EQ(folderFirst->getPieces().size(), 9u);
    EXPECT_EQ(folderFirst->getChildrenCount(), 9);

    auto sizeFirst = create<Panel>();
    sizeFirst->setContentSize(Size(300, 200));
    EXPECT_EQ(sizeFirst->getChildrenCount(), 0);
    sizeFirst->setFolder("panelt/");
    EXPECT_EQ(sizeFirst->getChildrenCount(), 9);
    // The panel shows itself through child sprites, and cocos2d passes a node's colour and opacity
    // to its children only while these flags are on.
    EXPECT_TRUE(sizeFirst->isCascadeColorEnabled());
    EXPECT_TRUE(sizeFirst->isCascadeOpacityEnabled());
}

TEST_F(PanelTest, PiecesSitOnTheirAnchors) {
    auto panel = create<Panel>();
    panel->setFolder("panelt/");
    panel->setContentSize(Size(300, 200));
    // Listed row by row from the top left, with y pointing up. A piece's position is the panel
    // size times its anchor: piece 6 has anchor (1, 0.5) and so sits at (300, 100).
    const Vec2 anchors[9] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                             {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        Sprite* piece = panel->getPiece(i);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->getAnchorPoint(), anchors[i - 1]);
        EXPECT_EQ(piece->getPosition(), Vec2(300 * anchors[i - 1].x, 200 * anchors[i - 1].y));
        EXPECT_EQ(piece->getParent(), panel.get());
    }
}

// Middle column: (W - 20 - 20) / 10; middle row: (H - 20 - 20) / 10; smaller than the corners mirrors.
struct StretchCase {
    Size size;
    float sx;
    float sy;
};

class PanelStretch : public PanelTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(PanelStretch, EdgesAndCentreFillTheSize) {
    const StretchCase& c = GetParam();
    auto panel = create<Panel>();
    panel->setFolder("panelt/");
    panel->setContentSize(c.size);
    ASSERT_EQ(panel->getPieces().size(), 9u);
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        // The centre, piece 5, belongs to both the middle column and the middle row, so it takes
        // both scales, while corners take neither.
        const bool middleColumn = i == 2 || i == 5 || i == 8;
        const bool middleRow = i == 4 || i == 5 || i == 6;
        EXPECT_FLOAT_EQ(panel->getPiece(i)->getScaleX(), middleColumn ? c.sx : 1.0f);
        EXPECT_FLOAT_EQ(panel->getPiece(i)->getScaleY(), middleRow ? c.sy : 1.0f);
    }
    // The corners keep their size in the corners of the frame.
    EXPECT_EQ(panel->getPiece(3)->getPosition(), Vec2(c.size.width, c.size.height));
    EXPECT_EQ(panel->getPiece(3)->getAnchorPoint(), Vec2(1, 1));
}

// For 45 x 100 the middle is (45 - 40) / 10 = 0.5 wide and (100 - 40) / 10 = 6 high. Below 40 the
// result turns negative, as (30 - 40) / 10 = -1. A single zero side still builds nine pieces.
INSTANTIATE_TEST_SUITE_P(Sizes, PanelStretch,
                         ::testing::Values(StretchCase{Size(300, 200), 26, 16},    //
                                           StretchCase{Size(40, 40), 0, 0},        //
                                           StretchCase{Size(45, 100), 0.5f, 6},    //
                                           StretchCase{Size(30, 20), -1, -2},      // mirrored
                                           StretchCase{Size(1, 1), -3.9f, -3.9f},  //
                                           StretchCase{Size(0, 100), -4, 6},       // one side zero
                                           StretchCase{Size(300, 0), 26, -4}));

TEST_F(PanelTest, ResizingReplacesThePieces) {
    auto panel = create<Panel>();
    panel->setFolder("panelt/");
    panel->setContentSize(Size(300, 200));
    // The strong reference keeps the old centre alive after the panel drops it, so its parent can
    // still be read and its address cannot be reused by the new piece, which would upset the
    // comparison below.
    IntrusivePtr<Sprite> old = panel->getPiece(5);
    panel->setContentSize(Size(100, 80));
    EXPECT_EQ(panel->getChildrenCount(), 9);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_NE(panel->getPiece(5), old.get());
    EXPECT_FLOAT_EQ(panel->getPiece(5)->getScaleX(), 6);
    // With both sides zero the pieces go away and none replace them.
    panel->setContentSize(Size::ZERO);
    EXPECT_EQ(panel->getChildrenCount(), 0);
    EXPECT_TRUE(panel->getPieces().empty());
}

TEST_F(PanelTest, MissingPieceIsLoggedAndTheOthersAreLaidOut) {
    frames.add("panelm/1.png", 20, 20, Color4B::WHITE);
    frames.add("panelm/3.png", 20, 20, Color4B::WHITE);
    frames.add("panelm/4.png", 10, 10, Color4B::WHITE);
    frames.add("panelm/5.png", 10, 10, Color4B::WHITE);
    frames.add("panelm/6.png", 10, 10, Color4B::WHITE);
    frames.add("panelm/7.png", 20, 20, Color4B::WHITE);
    frames.add("panelm/8.png", 10, 10, Color4B::WHITE);
    frames.add("panelm/9.png", 20, 20, Color4B::WHITE);
    // Capturing starts before the panel is built, since the message appears during the build.
    LogCapture log;
    auto panel = create<Panel>();
    panel->setFolder("panelm/");
    panel->setContentSize(Size(300, 200));
    EXPECT_TRUE(log.contains("Sprite with resource [panelm/2.png] not created."));
    EXPECT_EQ(panel->getChildrenCount(), 8);
    // A missing piece leaves a gap in the numbering: 2 gives null and the later pieces keep their
    // own numbers.
    EXPECT_EQ(panel->getPiece(2), nullptr);
    // The centre stands in for the missing top edge.
    EXPECT_FLOAT_EQ(panel->getPiece(5)->getScaleX(), 26);
    EXPECT_FLOAT_EQ(panel->getPiece(8)->getScaleX(), 26);
    EXPECT_FLOAT_EQ(panel->getPiece(5)->getScaleY(), 16);

    // Without any image the panel is empty, and says which names it looked for.
    LogCapture none;
    auto empty = create<Panel>();
    empty->setFolder("nowhere/");
    empty->setContentSize(Size(50, 50));
    EXPECT_EQ(empty->getChildrenCount(), 0);
    EXPECT_TRUE(none.contains("[nowhere/9.png]"));
}

TEST_F(PanelTest, BuiltFromADescription) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<node type="panel" folder="panelt/" size="120x60"/>)"));
    IntrusivePtr<Node> node = xmlLoader::load_node(doc.first_child());
    IntrusivePtr<Panel> panel(node);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getChildrenCount(), 9);
    // From 120x60: (120 - 40) / 10 = 8 across and (60 - 40) / 10 = 2 up.
    EXPECT_FLOAT_EQ(panel->getPiece(2)->getScaleX(), 8);
    EXPECT_FLOAT_EQ(panel->getPiece(6)->getScaleY(), 2);
}

}  // namespace
