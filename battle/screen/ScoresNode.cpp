/*
 * Shows the battle's lives, gold and wave numbers in labels loaded from a layout file. init finds
 * the labels, registers three listeners under this node's object id, then calls the handlers once
 * to fill in the first values. Lives and gold are read afresh from ScoreCounter on each notice,
 * while the wave numbers arrive with the notice itself.
 */
#include "battle/screen/ScoresNode.h"

#include <algorithm>
#include <string>

#include "app/data/ScoreCounter.h"
#include "battle/waves/WaveGenerator.h"
#include "framework/scrolling/ActionText.h"

NS_CC_BEGIN

namespace {

void setLabelText(Node* node, const std::string& text) {
    // A null node, or one that is no label, is passed over, so callers need not check for missing
    // labels.
    if (auto* label = dynamic_cast<LabelProtocol*>(node)) label->setString(text);
}

}  // namespace

ScoresNode::~ScoresNode() {
    // Set only once init has registered the listeners, so a node whose init failed has nothing to
    // remove.
    if (!_listening) return;
    const int id = static_cast<int>(getObjectId());
    ScoreCounter* counters = ScoreCounter::getInstance();
    counters->observer(ScoreCounter::kBattleMoney).remove(id);
    counters->observer(ScoreCounter::kLives).remove(id);
    WaveGenerator::getInstance()->getObservers().remove(id);
}

bool ScoresNode::init() {
    if (!Node::init()) return false;
    load("ini/gamescene/scorenode.xml");
    _health = getChildByName("health");
    _gold = getChildByName("gold");
    _goldPremium = getChildByName("goldpremium");
    _waves = getChildByName("waves");
    // A missing label is only logged; the counters still work without it.
    if (!_health) log("ScoresNode: no label [%s]", "health");
    if (!_gold) log("ScoresNode: no label [%s]", "gold");

    const int id = static_cast<int>(getObjectId());
    ScoreCounter* counters = ScoreCounter::getInstance();
    counters->observer(ScoreCounter::kBattleMoney).add(id, [this](int value) { onGoldChanged(value); });
    counters->observer(ScoreCounter::kLives).add(id, [this](int value) { onLivesChanged(value); });
    WaveGenerator::getInstance()->getObservers().add(
        id, [this](int index, int count) { onWaveChanged(index, count); });
    _listening = true;
    onGoldChanged(0);
    onLivesChanged(0);
    onWaveChanged(0, 0);
    return true;
}

void ScoresNode::onLivesChanged(int) {
    const int lives = ScoreCounter::getInstance()->get(ScoreCounter::kLives);
    // Lives below zero are shown as 0.
    setLabelText(_health, std::to_string(std::max(lives, 0)));
}

void ScoresNode::onGoldChanged(int) {
    // Clamped first, so a repeated notice of a negative value counts nothing again.
    const int gold = std::max(ScoreCounter::getInstance()->get(ScoreCounter::kBattleMoney), 0);
    // _shown[0] starts at 0, so a first reading of 0 starts no count and leaves the label's loaded
    // text alone.
    if (gold == _shown[0]) return;
    _shown[0] = gold;
    if (!_gold || !dynamic_cast<LabelProtocol*>(_gold.get())) return;
    IntrusivePtr<ActionText> count = ::make<ActionText>();
    if (!count->init(kGoldCountDuration, true, static_cast<float>(gold))) return;
    count->setTag(kGoldActionTag);
    // The earlier count is stopped first, or two would write to the label at once when gold
    // changes again within 0.2 s.
    _gold->stopActionByTag(kGoldActionTag);
    _gold->runAction(count);
}

void ScoresNode::onWaveChanged(int index, int count) {
    // Wave 3 of 12 reads "3/12"; the call from init shows "0/0" until the generator's first
    // notice.
    if (_waves) setLabelText(_waves, std::to_string(index) + "/" + std::to_string(count));
}

NS_CC_END
