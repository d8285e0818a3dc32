// An award of currencies given by quests, chests and offers; QuestAwardGear gives one gear instead.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "cocos2d.h"

NS_CC_BEGIN

class QuestAward : public Ref {
public:
    QuestAward() = default;
    ~QuestAward() override = default;

    virtual bool init() { return true; }
    virtual void load(const pugi::xml_node& element);
    virtual bool give();
    // The first amount that is not 0: crystal, gold, silver.
    virtual unsigned getAmount() const;
    virtual bool hasCrystalOrGold() const;
};

class QuestAwardGear : public QuestAward {
public:
    QuestAwardGear() = default;

    void load(const pugi::xml_node& element) override;
    bool give() override;
    unsigned getAmount() const override;
    virtual const std::string& getName() const;
    virtual int getLevel() const;

private:
    std::string _name;
};

NS_CC_END
