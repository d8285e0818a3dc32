// The hero's button: selects the hero for steering and shows its health in a bar beneath its picture;
// greyed and disabled while the hero is dead.
#pragma once

#include <string>

#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/widgets/mlMenuItem.h"

NS_CC_BEGIN

class Hero;

class HeroIcon : public mlMenuItem {
public:
    HeroIcon() = default;
    // Removes its health listener from the hero, so a later change of the hero's health calls nothing.
    ~HeroIcon() override;

    using mlMenuItem::init;
    // Images name + "_1.png" (normal) and name + "_0.png" (disabled); false without the bar's image.
    bool init(const std::string& name, const ccMenuCallback& callback);
    // Holds the hero and listens to its health; a second hero replaces the first.
    void setHero(Hero* hero);
    Hero* getHero() const { return _hero; }
    void onHeroHealthChanged(float health, float maxHealth);
    // The mark shows exactly while selected; the hero runs "onselect" or "ondeselect".
    void setSelected(bool selected);
    void setSelectionMark(Sprite* mark);
    ProgressTimer* getHealthBar() const { return _healthBar; }

private:
    void stopListening();

    IntrusivePtr<Hero> _hero;
    IntrusivePtr<ProgressTimer> _healthBar;
    IntrusivePtr<Sprite> _barBackground;
    IntrusivePtr<Sprite> _selectionMark;
};

NS_CC_END
