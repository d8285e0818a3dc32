#include "app/data/ScoreCounter.h"

#include <cstdint>
#include <string>

#include "app/data/UserData.h"
#include "framework/foundations/TextConvert.h"

NS_CC_BEGIN

namespace {

std::string plainKey(int counter) {
    return "scores_" + toStr(counter);
}
std::string firstHalfKey(int counter) {
    return "scores_L" + toStr(counter);
}
std::string secondHalfKey(int counter) {
    return "scores_R" + toStr(counter);
}

}  // namespace

ScoreCounter::ScoreCounter() {
    initCipherKey();
}

void ScoreCounter::onCreate() {
    UserData* store = UserData::getInstance();
    const int version = store->get<int>("version", 1);
    const CipherBlock zero = encipherBlock(0, 0);
    // Rewritten in one save: an older save stamped version 2 after its first counter would lose the rest.
    UserData::SaveScope once;
    for (int n = 0; n < kStoredCounters; ++n) {
        int value = 0;
        if (version < 2) {
            value = strTo<int>(store->get(plainKey(n), "0"));
        } else {
            unsigned int first = store->get<unsigned int>(firstHalfKey(n), zero.first);
            unsigned int second = store->get<unsigned int>(secondHalfKey(n), zero.second);
            value = static_cast<int>(decipherBlock(first, second).first);
        }
        // Saving each restored counter rewrites an older save in the enciphered form, with "version" 2.
        if (value > 0) add(n, value, true);
    }
}

void ScoreCounter::reload() {
    _values.clear();
    onCreate();
}

int ScoreCounter::get(int counter) const {
    auto found = _values.find(counter);
    if (found == _values.end()) return 0;
    return static_cast<int>(decipherBlock(found->second.first, found->second.second).first);
}

void ScoreCounter::add(int counter, int delta, bool save) {
    // Unsigned, so the wrap-around is defined; the conversion back to int is modular.
    const uint32_t word = static_cast<uint32_t>(get(counter)) + static_cast<uint32_t>(delta);
    const int value = static_cast<int>(word);
    const CipherBlock block = encipherBlock(word, 1);
    _values[counter] = block;
    observer(counter).notify(value);
    if (!save) return;
    mlUserData* store = UserData::getInstance();
    store->set<unsigned int>(firstHalfKey(counter), block.first);
    store->set<unsigned int>(secondHalfKey(counter), block.second);
    store->save();
}

Observer<int>& ScoreCounter::observer(int counter) {
    return _listeners[counter];
}

NS_CC_END
