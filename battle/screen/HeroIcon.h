// The hero's button: selects the hero and shows its health.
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
    // Removes its health listener from the hero.
    ~HeroIcon() override;

    using mlMenuItem::init;
    bool init(const std::string& name, const ccMenuCallback& callback);
    void setHero(Hero* hero);
    void onHeroHealthChanged(float health, float maxHealth);
    void setSelected(bool selected);
};

NS_CC_END
