#include "battle/menus/TowerCard.h"

#include <cmath>
#include <vector>

#include "app/data/mlTowersInfo.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/screen/GameLayer.h"
#include "battle/waves/WaveIconPlacement.h"
#include "framework/scrolling/Scroller.h"
#include "framework/resources/Language.h"

NS_CC_BEGIN

namespace {

Label* childLabel(Node* parent, const std::string& name) {
    return parent ? dynamic_cast<Label*>(parent->getChildByName(name)) : nullptr;
}

int ratingAt(const std::vector<float>& ratings, int index) {
    return index >= 0 && static_cast<size_t>(index) < ratings.size()
               ? static_cast<int>(std::trunc(ratings[static_cast<size_t>(index)]))
               : 0;
}

}  // namespace

void TowerCard::bind(Node* menu) {
    _card = menu ? menu->getChildByName("desc") : nullptr;
    _name = childLabel(_card, "name");
    _text = childLabel(_card, "text");
    _damage = childLabel(_card, "dmg");
    _range = childLabel(_card, "rng");
    _speed = childLabel(_card, "spd");
}

void TowerCard::show(const std::string& tower, int level) {
    mlTowersInfo* towers = mlTowersInfo::getInstance();
    const mlTowersInfo::TowerInfo* info = towers->getTower(tower);
    setLabelText(_name, Language::getInstance()->string(tower + "_name"));
    setLabelText(_damage, std::to_string(info ? ratingAt(info->damageRating, level) : 0));
    setLabelText(_range, std::to_string(info ? ratingAt(info->rangeRating, level) : 0));
    setLabelText(_speed, std::to_string(info ? ratingAt(info->speedRating, level) : 0));
    setLabelText(_text, towers->getDescription(tower));
}

void TowerCard::showReason(const std::string& tower, const std::string& reasonId) {
    show(tower, 0);
    setLabelText(_text, Language::getInstance()->string(reasonId));
}

void TowerCard::faceClearest(Node* menu) {
    if (!_card || !menu) return;
    if (!_homeRead) {
        _home = Vec2(std::fabs(_card->getPositionX()), _card->getPositionY());
        _homeRead = true;
    }
    const Size size = _card->getContentSize();
    const Size screen = Director::getInstance()->getVisibleSize();
    const Vec2 origin = menu->convertToWorldSpace(Vec2::ZERO);
    const std::vector<Rect> field = waveIconPlacement::battleField();
    std::vector<Vec2> road;
    if (GameLayer* layer = GameLayer::current)
        if (Node* map = layer->getScroller())
            for (const Route& route : layer->getBoard().getRoutes())
                for (const RoutePoint& p : route.main)
                    road.push_back(map->convertToWorldSpace(p.position));

    struct Way {
        Vec2 anchor, position;
    };
    const bool rightFirst = origin.x <= screen.width * 0.5f;
    std::vector<Way> ways;
    for (bool right : {rightFirst, !rightFirst})
        for (float lift : {0.0f, size.height * 0.6f, -size.height * 0.6f, size.height, -size.height})
            ways.push_back(
                {Vec2(right ? 0.0f : 1.0f, 0.5f), Vec2(right ? _home.x : -_home.x, _home.y + lift)});
    auto cost = [&](const Way& way) {
        const Vec2 low =
            menu->convertToWorldSpace(way.position - Vec2(way.anchor.x * size.width, size.height / 2));
        const Vec2 high =
            menu->convertToWorldSpace(way.position + Vec2((1 - way.anchor.x) * size.width, size.height / 2));
        const Rect box(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                       std::fabs(high.y - low.y));
        float total = 0;
        if (box.getMinX() < 0 || box.getMinY() < 0 || box.getMaxX() > screen.width ||
            box.getMaxY() > screen.height - MenuTower::kHudBand)
            total += 1e6f;
        // Hidden pad and tower area counts, and a road point as much as a tenth of a pad.
        for (const Rect& other : field) {
            if (other.containsPoint(origin)) continue;
            const float w =
                std::min(box.getMaxX(), other.getMaxX()) - std::max(box.getMinX(), other.getMinX());
            const float h =
                std::min(box.getMaxY(), other.getMaxY()) - std::max(box.getMinY(), other.getMinY());
            if (w > 0 && h > 0) total += w * h;
        }
        for (const Vec2& p : road)
            if (box.containsPoint(p)) total += 500;
        return total;
    };
    const Way* best = &ways.front();
    float bestCost = cost(*best);
    for (const Way& way : ways)
        if (const float c = cost(way); c < bestCost) {
            best = &way;
            bestCost = c;
        }
    _card->setAnchorPoint(best->anchor);
    _card->setPosition(best->position);
}

NS_CC_END
