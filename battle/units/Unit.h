// One unit on the field: a tower, a creep, a bonus unit or a bullet. Its description, targets, shots,
// damage and health; it owns its effect block and its route follower and runs its own state machine.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/units/IndicatorNode.h"
#include "battle/units/MachineUnit.h"
#include "battle/units/Mover.h"
#include "battle/units/UnitEffects.h"
#include "cocos2d.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/UnitTypes.h"
#include "framework/loader/NodeExt.h"

NS_CC_BEGIN

class UnitSkill;

class Unit : public Node, public NodeExt, public MachineUnit {
public:
    Unit();
    ~Unit() override;

    using Node::init;
    using NodeExt::init;
    // "ini/units" + file.
    bool init(const std::string& file);
    // A tower from "ini/units/towers": it takes over the machine timer and the kills of the previous one.
    bool init(const std::string& file, Unit* previous);
    bool init(const std::string& directory, const std::string& file, Unit* previous = nullptr);
    Node* asNode() override { return this; }

    // Description.
    using NodeExt::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::load;
    void load(const pugi::xml_node& element) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    // "push_event:<name>", then the base descriptions.
    ccMenuCallback getCallback(const std::string& description) override;
    void update(float dt) override;
    // A waypoint of the route fired its message.
    virtual void onWaypoint(const std::string& message);

    // Targets; the first is the main target.
    virtual bool canTarget(const Unit* target) const;
    virtual void setTargets(const std::vector<IntrusivePtr<Unit>>& targets);
    void removeTarget(const Unit* target);
    const std::vector<IntrusivePtr<Unit>>& getTargets() const;

    virtual void clear();
    virtual void addFrag();
    virtual void placeAt(const Vec2& position);
    virtual void stop();
    virtual void onDamage(float damage);
    bool isStopped() const;

    // Attacks and health.
    void shoot(int index) override;
    void hit(Unit* target);
    void damage(float multiplier, Unit* attacker);
    float getHealth() const;
    void setHealth(float health);

    // Health and maximum become default x rate.
    virtual float getHealthRate() const;
    virtual void setHealthRate(float rate);
    // 1.0 at construction.
    virtual float getRadiusRate() const;
    virtual void setRadiusRate(float rate);

    // Owned pieces.
    UnitEffects& getEffects() { return _effects; }
    const UnitEffects& getEffects() const { return _effects; }
    Mover& getMover() { return _mover; }
    const Mover& getMover() const { return _mover; }
    // -1: none.
    int getLastFacingAngle() const;
    // (health, full health) on every change of the health.
    Observer<float, float>& getHealthListeners() { return _healthListeners; }
    int getReward() const;
    void setReward(int reward);

    // Plain accessors.
    const std::string& getEffectOnShoot() const;
    int getLevel() const;
    void setLevel(int level);
    int getMaxLevel() const;
    void setMaxLevel(int level);
    float getRadius() const;
    void setRadius(float radius);
    float getMaxHealth() const;
    void setMaxHealth(float health);
    bool getDamageBySector() const;
    void setDamageBySector(bool bySector);
    float getSectorAngle() const;
    void setSectorAngle(float degrees);
    const std::vector<int>& getAllowTargets() const;
    void setAllowTargets(const std::vector<int>& layers);
    int getUnitType() const;
    void setUnitType(int type);
    const std::string& getPairUnitName() const;
    void setPairUnitName(const std::string& name);
    float getDefaultHealth() const;
    int getUnitLayer() const;
    int getMaxTargets() const;
    const std::string& getSoundOnMove() const;
    int getLifeCost() const;
    int getAdditionalZOrder() const;
    int getKills() const { return _kills; }
    const std::string& getBullet() const { return _bullet; }

    // Where a bullet leaves the unit when it faces an angle: its first rotation and the offset.
    struct BulletParams {
        float angle = 0;
        float rotation = 0;
        Vec2 offset;
    };
    const std::map<float, BulletParams>& getBulletParams() const { return _bulletParams; }
    // Where the shot effects draw on this unit ("extraproperties").
    struct EffectPlaces {
        Vec2 electroPosition;
        std::string electroSize;
        float electroScale = 1.0f;
        Vec2 firePosition;
        float fireScale = 1.0f;
        Vec2 freezingPosition;
        float freezingScale = 0.5f;
    };
    const EffectPlaces& getEffectPlaces() const { return _effectPlaces; }
    // Null when the bar could not be made or was released by clear().
    IndicatorNode* getHealthIndicator() const;

    // The machine's hooks.
    void onSleep(float duration) override;
    void onCocking(float duration) override;
    void onRelaxation(float duration) override;
    void onReadyFire(float delay) override;
    void onCharging(float duration) override;
    void onWaitTarget(float duration) override;
    void onMove() override;
    void onStop() override;
    void onDie() override;
    void onDieFinish() override;
    void updateMove(float dt) override;

protected:
    using MachineExt::loadXmlEntity;

    UnitEffects _effects;
    Mover _mover;
    Observer<float, float> _healthListeners;
    std::vector<IntrusivePtr<Unit>> _targets;
    std::vector<IntrusivePtr<UnitSkill>> _skills;
    std::vector<int> _allowTargets;
    std::string _effectOnShoot;
    std::string _pairUnitName;
    std::string _soundOnMove;

private:
    // The tower and creep tables, then the gear, once at initialisation.
    void applyTables();
    void applyTowerTable();
    void applyCreepTable();
    void applyGear();
    void faceTarget();
    void applyStatusSpeed();
    void updateStatusTimers(float dt);
    void applyDamageOverTime(float dt);
    void loadExtraProperties(const pugi::xml_node& element);
    void loadSkills(const pugi::xml_node& element);
    void loadBulletParams(const std::string& value);
    void raiseEvent(const std::string& name);

    EffectPlaces _effectPlaces;
    int _lastFacingAngle = -1;
    IntrusivePtr<Unit> _lastAttacker;
    IntrusivePtr<IndicatorNode> _healthIndicator;
    float _health = 1.0f;
    int _moveSoundId = -1;
    std::string _bullet;
    std::map<float, BulletParams> _bulletParams;
    int _kills = 0;
    bool _died = false;
    float _healthRate = 1.0f;
    float _radiusRate = 1.0f;
    int _level = 0;
    int _maxLevel = 1;
    int _reward = 0;
    float _radius = 0;
    float _defaultHealth = 1.0f;
    float _maxHealth = 1.0f;
    bool _stopped = false;
    // Set when the description gives a value the unit cannot be made with (a velocity out of bound).
    bool _refused = false;
    bool _damageBySector = false;
    float _sectorAngle = 0;
    int _unitLayer = UNIT_LAYER_EARTH;
    int _maxTargets = 0;
    int _unitType = 0;
    int _lifeCost = 0;
    int _additionalZOrder = 0;
};

NS_CC_END
