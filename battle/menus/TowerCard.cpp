#include "battle/menus/TowerCard.h"

#include <cmath>
#include <vector>

#include "app/data/mlTowersInfo.h"
#include "battle/menus/MenuCreateTower.h"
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

void TowerCard::faceMiddle(float x) {
    if (!_card) return;
    const float offset = std::fabs(_card->getPositionX());
    if (x > Director::getInstance()->getVisibleSize().width * 0.5f) {
        _card->setAnchorPoint(Vec2(1, 0.5f));
        _card->setPositionX(-offset);
    } else {
        _card->setAnchorPoint(Vec2(0, 0.5f));
        _card->setPositionX(offset);
    }
}

NS_CC_END
