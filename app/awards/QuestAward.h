// An award of currencies given by quests, chests and offers: crystals and gold go to the persistent
// currency (counter 1), silver to the battle money (counter 0). QuestAwardGear gives gears instead.
#pragma once

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "cocos2d.h"

NS_CC_BEGIN

class QuestAward : public Ref {
public:
    QuestAward() = default;
    ~QuestAward() override = default;

    virtual bool init() { return true; }
    // Reads "crystal", "gold" and "silver" (macros expanded; a text that is no whole number counts 0,
    // with a log line). Gold is paid as crystals; with doubling set, every amount is doubled.
    virtual void load(const pugi::xml_node& element);
    virtual bool give();
    // The first amount that is not 0: crystal, gold, silver.
    virtual unsigned getAmount() const;
    virtual bool hasCrystalOrGold() const;
    virtual bool getDoubled() const { return _doubled; }
    // Offers clear it before they load: their amounts are paid as written.
    virtual void setDoubled(bool doubled) { _doubled = doubled; }

    int32_t getCrystal() const { return _crystal; }
    int32_t getGold() const { return _gold; }
    int32_t getSilver() const { return _silver; }

protected:
    int32_t _crystal = 0;
    int32_t _gold = 0;
    int32_t _silver = 0;
    bool _doubled = true;
};

class QuestAwardGear : public QuestAward {
public:
    QuestAwardGear() = default;
    ~QuestAwardGear() override = default;

    // "name", "level", "count"; no currency.
    void load(const pugi::xml_node& element) override;
    // Adds count gears of the name and level. When they need a new inventory slot and none is free,
    // shows the expansion offer and adds nothing (false). A level its row refused gives nothing (true).
    bool give() override;
    // The number of gears.
    unsigned getAmount() const override;

    virtual int getLevel() const { return _level; }
    virtual void setLevel(int level) { _level = level; }
    virtual int getCount() const { return _count; }
    virtual void setCount(int count) { _count = count; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }

    // Gears of one name and level stack: a new slot is needed only without an idle twin in the inventory.
    bool needsNewSlot() const;

    // Used slots against capacity.
    static int freeSlots();

private:
    int _level = 0;
    int _count = 1;
    std::string _name;
};

NS_CC_END
