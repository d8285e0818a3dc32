/*
 * Fills a tower menu's card with texts and ratings, then searches the screen for the spot where it
 * covers the least. Binding comes first, since the other calls work on the nodes it finds. Showing
 * a tower also drops the remembered placement, so the next placing call searches again even if
 * nothing moved. The search scores candidate centres in screen coordinates, coarsely and then
 * finely, and converts only the winner to the menu's space.
 */
#include "battle/menus/TowerCard.h"

#include <cmath>
#include <vector>

#include "app/data/mlTowersInfo.h"
#include "battle/menus/FieldView.h"
#include "battle/menus/MenuCreateTower.h"
#include "battle/menus/MenuTower.h"
#include "battle/waves/WaveIconPlacement.h"
#include "framework/resources/Language.h"

NS_CC_BEGIN

namespace {

Label* childLabel(Node* parent, const std::string& name) {
    return parent ? dynamic_cast<Label*>(parent->getChildByName(name)) : nullptr;
}

// Cuts the fraction off rather than rounding, so 3.9 shows as 3; a negative index or one past the
// end gives 0.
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
    _placed = false;
    mlTowersInfo* towers = mlTowersInfo::getInstance();
    const mlTowersInfo::TowerInfo* info = towers->getTower(tower);
    setLabelText(_name, Language::getInstance()->string(tower + "_name"));
    setLabelText(_damage, std::to_string(info ? ratingAt(info->damageRating, level) : 0));
    setLabelText(_range, std::to_string(info ? ratingAt(info->rangeRating, level) : 0));
    setLabelText(_speed, std::to_string(info ? ratingAt(info->speedRating, level) : 0));
    setLabelText(_text, towers->getDescription(tower));
}

void TowerCard::showReason(const std::string& tower, const std::string& reasonId) {
    // Must run first: it writes the tower's own description, which the reason then replaces.
    show(tower, 0);
    setLabelText(_text, Language::getInstance()->string(reasonId));
}

void TowerCard::faceClearest(Node* menu, const Vec2& tower, const std::vector<Rect>& keep) {
    if (!_card || !menu) return;
    if (!_homeRead) {
        // Read once, before the first placing overwrites the position it comes from. The sign is
        // dropped so that either side can be derived from it.
        _home = Vec2(std::fabs(_card->getPositionX()), _card->getPositionY());
        _homeRead = true;
    }
    const Vec2 origin = menu->convertToWorldSpace(Vec2::ZERO);
    // A change in `keep` alone does not start a new search; that waits for a move or the next
    // show().
    if (_placed && origin == _placedOrigin && tower == _placedTower) return;
    _placed = true;
    _placedOrigin = origin;
    _placedTower = tower;

    const Size size = _card->getContentSize();
    const Size screen = Director::getInstance()->getVisibleSize();
    const Rect own = waveIconPlacement::towerBox(tower);
    const fieldView::Surroundings field = fieldView::around(tower, keep, MenuTower::kHudBand);

    // The described place's centre on the side facing the screen's middle; the grid of centres is laid
    // from it, so that it is one of them.
    const bool right = origin.x <= screen.width * 0.5f;
    // _home.x measures to the card's near edge, hence the half width: with 40 and a width of 200
    // the centre lies 140 right or left of the menu.
    const Vec2 home = origin + Vec2(right ? _home.x + size.width / 2 : -_home.x - size.width / 2, _home.y);
    const Rect reach(own.getMinX() - kReach - size.width, own.getMinY() - kReach - size.height,
                     own.size.width + 2 * (kReach + size.width),
                     own.size.height + 2 * (kReach + size.height));
    constexpr float kStep = 16;
    auto cost = [&](const Vec2& centre) {
        const Rect box(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
        return fieldView::spotCost(box, home, field);
    };
    Vec2 best = home;
    float bestCost = cost(home);
    // Counted in steps from home and rounded outward, so the reach's edge is covered: a limit 460
    // to the left is -28.75 steps and becomes -29.
    const int left = static_cast<int>(std::floor((reach.getMinX() + size.width / 2 - home.x) / kStep));
    const int rightmost = static_cast<int>(std::ceil((reach.getMaxX() - size.width / 2 - home.x) / kStep));
    const int low = static_cast<int>(std::floor((reach.getMinY() + size.height / 2 - home.y) / kStep));
    const int high = static_cast<int>(std::ceil((reach.getMaxY() - size.height / 2 - home.y) / kStep));
    for (int i = left; i <= rightmost; ++i)
        for (int j = low; j <= high; ++j) {
            const Vec2 centre = home + Vec2(static_cast<float>(i), static_cast<float>(j)) * kStep;
            // Strictly less, so on a tie the earlier candidate stays, and home, scored first, wins
            // over its equals.
            if (const float c = cost(centre); c < bestCost) {
                best = centre;
                bestCost = c;
            }
        }

    // Then finer about the best of the grid.
    const Vec2 coarse = best;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            // Steps of 4 up to 12 either way, just short of the neighbouring grid centres at 16.
            const Vec2 centre = coarse + Vec2(static_cast<float>(i), static_cast<float>(j)) * (kStep / 4);
            if (const float c = cost(centre); c < bestCost) {
                best = centre;
                bestCost = c;
            }
        }

    // Anchored at the edge that faces the tower, so that it pops out from beside it.
    const Vec2 at = menu->convertToNodeSpace(best);
    const Vec2 local = menu->convertToNodeSpace(tower);
    const float anchorX = at.x - size.width / 2 >= local.x   ? 0.0f
                          : at.x + size.width / 2 <= local.x ? 1.0f
                                                             : 0.5f;
    _card->setAnchorPoint(Vec2(anchorX, 0.5f));
    // Makes up for the anchor so the card still covers the chosen box: at width 200, anchor 0
    // shifts the position by -100 and anchor 1 by +100.
    _card->setPosition(at + Vec2((anchorX - 0.5f) * size.width, 0));
}

NS_CC_END
