// The fixture level as a new player would see it after 10 s of play: the board's own "objects" on the
// recording layer, drawn headless and compared with reference/fixture_level.png. The fixture units carry
// no art, so each gets a plain block by kind (tower, base, earth or sky creep) and the lanes a thin road.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "../support/BoardFixture.h"
#include "battle/units/Unit.h"
#include "engine/support/ImageTest.h"

using namespace cocos2d;
using battletest::BoardTest;

namespace {

class FixtureLevelPicture : public BoardTest {
protected:
    void TearDown() override {
        _white.reset();
        BoardTest::TearDown();
    }

    // A block of the given size and colour, from one white texture.
    Sprite* block(float width, float height, const Color3B& color) {
        if (!_white) {
            static const unsigned char pixels[4 * 4 * 4] = {
                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
            _white = ::make<Texture2D>();
            if (!_white->initWithData(pixels, 4, 4)) return nullptr;
        }
        Sprite* sprite = Sprite::createWithTexture(_white);
        if (!sprite) return nullptr;
        sprite->setScale(width / 4, height / 4);
        sprite->setColor(color);
        return sprite;
    }

    // A road under each lane, a segment at a time.
    void drawLanes(Node* parent, const std::vector<RoutePoint>& lane, const Color3B& color) {
        for (size_t i = 1; i < lane.size(); ++i) {
            const Vec2 a = lane[i - 1].position, b = lane[i].position;
            const Vec2 d = b - a;
            Sprite* road = block(std::sqrt(d.x * d.x + d.y * d.y), 6, color);
            if (!road) continue;
            road->setPosition((a + b) * 0.5f);
            road->setRotation(-std::atan2(d.y, d.x) * 180.0f / static_cast<float>(M_PI));
            parent->addChild(road, -5000);
        }
    }

    // The block a unit is seen as, standing on its position.
    void dress(Unit* unit) {
        Sprite* body = nullptr;
        if (unit->getUnitType() == UNIT_TYPE_CREEP && unit->getUnitLayer() == UNIT_LAYER_SKY)
            body = block(18, 10, Color3B(120, 190, 250));
        else if (unit->getUnitType() == UNIT_TYPE_CREEP)
            body = block(16, 14, Color3B(230, 200, 120));
        else if (unit->getUnitType() == UNIT_TYPE_BASE)
            body = block(34, 40, Color3B(130, 70, 50));
        else
            body = block(20, 30, Color3B(150, 155, 165));
        if (!body) return;
        body->setAnchorPoint(Vec2(0.5f, 0));
        unit->addChild(body);
    }

    IntrusivePtr<Texture2D> _white;
};

}  // namespace

TEST_F(FixtureLevelPicture, CreepsOnTheLanesAndTheTowerAfterTenSeconds) {
    kavtest::OffscreenStage stage(512, 384, 1024, 768);
    ASSERT_NE(stage.view(), nullptr);
    srand(25);
    load(0);
    for (int frame = 0; frame < 60 * 10; ++frame)
        board().update(kFrame);
    ASSERT_FALSE(board().isFinished());

    // What the picture should show, in numbers: the tower stands and creeps walk the earth lanes.
    Node* objects = layer->getObjects();
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(board().findUnitByName("sentry"), nullptr);
    int creeps = 0;
    for (Node* child : objects->getChildren())
        if (Unit* unit = dynamic_cast<Unit*>(child)) {
            if (unit->getUnitType() == UNIT_TYPE_CREEP) ++creeps;
            dress(unit);
        }
    EXPECT_GT(creeps, 0);

    Scene* scene = Scene::create();
    ASSERT_NE(scene, nullptr);
    if (Sprite* field = block(1024, 768, Color3B(58, 82, 52))) {
        field->setAnchorPoint(Vec2::ZERO);
        scene->addChild(field, -10000);
    }
    for (const Route& route : board().getRoutes()) {
        const Color3B road = route.bodyType == UNIT_LAYER_SKY ? Color3B(70, 100, 130) : Color3B(110, 95, 70);
        drawLanes(scene, route.main, road);
        drawLanes(scene, route.left, road);
        drawLanes(scene, route.right, road);
    }
    scene->addChild(layer);
    stage.run(scene, 1);

    EXPECT_TRUE(kavtest::matchesReference(stage.view(), "../battle/showcase", "fixture_level"));
    layer->removeFromParent();
}
