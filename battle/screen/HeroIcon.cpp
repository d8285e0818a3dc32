/*
 * Builds a menu button with a health bar under its picture and keeps both in step with one hero.
 * setHero registers a listener in the hero's health list, and each notice then refreshes the bar,
 * the enabled state and the opacity together. The listener holds a plain pointer to this icon, so
 * it has to be removed before the icon dies or turns to another hero.
 */
#include "battle/screen/HeroIcon.h"

#include "battle/units/Hero.h"
#include "framework/resources/ImageManager.h"

NS_CC_BEGIN

HeroIcon::~HeroIcon() {
    stopListening();
}

bool HeroIcon::init(const std::string& name, const ccMenuCallback& callback) {
    if (!mlMenuItem::init("", "", "", "", "", callback)) return false;
    setImageNormal(name + "_1.png");
    setImageDisabled(name + "_0.png");

    IntrusivePtr<Sprite> bar(createSpriteFromFrameOrFile("hero_progressbar1.png"));
    if (!bar) return false;
    bar->setAnchorPoint(Vec2::ZERO);
    _healthBar = ProgressTimer::create(bar);
    if (!_healthBar) return false;
    _healthBar->setType(ProgressTimer::Type::BAR);
    // Midpoint x 0 with a change rate of (1, 0) makes the bar fill from its left edge, in width
    // only.
    _healthBar->setMidpoint(Vec2(0, 0.5f));
    _healthBar->setBarChangeRate(Vec2(1, 0));
    _healthBar->setPercentage(0);

    Node* holder = Node::create();
    if (!holder) return false;
    _barBackground = createSpriteFromFrameOrFile("hero_progressbar2.png");
    if (_barBackground) holder->addChild(_barBackground);
    holder->addChild(_healthBar, 1);
    const Node* picture = getNormalImage();
    const float width = picture ? picture->getContentSize().width : 0;
    // Centred below the picture: a width of 100 and a bar height of 10 give (50, -7). Without a
    // picture x is 0.
    holder->setPosition(width * 0.5f, -0.7f * bar->getContentSize().height);
    addChild(holder);
    return true;
}

void HeroIcon::setHero(Hero* hero) {
    // Must run while _hero is still the old hero, since the listener is removed from that hero's
    // list.
    stopListening();
    _hero = hero;
    if (!_hero) return;
    _hero->getHealthListeners().add(static_cast<int>(getObjectId()), [this](float health, float maxHealth) {
        onHeroHealthChanged(health, maxHealth);
    });
}

void HeroIcon::onHeroHealthChanged(float health, float maxHealth) {
    // 30 of 120 gives 25 percent; a maximum of zero or less shows an empty bar instead of dividing
    // by it.
    if (_healthBar) _healthBar->setPercentage(maxHealth > 0 ? health / maxHealth * 100.0f : 0.0f);
    const FiniteState::State* state = _hero ? _hero->getCurrentState() : nullptr;
    // Death is judged by the hero's state, not by its health; no hero or no current state counts
    // as alive.
    const bool alive = !state || state->id != MachineUnit::STATE_DEATH;
    setEnabled(alive);
    const GLubyte opacity = alive ? 255 : 128;
    if (Node* picture = getNormalImage()) picture->setOpacity(opacity);
    if (_healthBar) _healthBar->setOpacity(opacity);
    if (_barBackground) _barBackground->setOpacity(opacity);
}

void HeroIcon::setSelected(bool selected) {
    if (_selectionMark) _selectionMark->setVisible(selected);
    if (_hero) _hero->runEvent(selected ? "onselect" : "ondeselect");
}

void HeroIcon::setSelectionMark(Sprite* mark) {
    if (_selectionMark) _selectionMark->removeFromParent();
    _selectionMark = mark;
    if (!_selectionMark) return;
    _selectionMark->setVisible(false);
    // A mark that already has a parent stays where it is; otherwise the icon adopts it.
    if (!_selectionMark->getParent()) addChild(_selectionMark);
}

void HeroIcon::stopListening() {
    if (_hero) _hero->getHealthListeners().remove(static_cast<int>(getObjectId()));
}

NS_CC_END
