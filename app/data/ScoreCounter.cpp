#include "app/data/ScoreCounter.h"

#include <charconv>
#include <cstdint>
#include <optional>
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

// The version only tells whether a save may hold clear counters: enciphered blocks are read whatever it
// holds, so a damaged "version" cannot hide them and have the next change write over them.
bool ScoreCounter::holdsClearCounters(const std::string& versionText) {
    if (versionText.empty()) return true;
    long long version = 0;
    const char* end = versionText.data() + versionText.size();
    const auto read = std::from_chars(versionText.data(), end, version);
    if (read.ec != std::errc() || read.ptr != end) {
        log("ScoreCounter: save version [%s] is not a number", versionText.c_str());
        return false;
    }
    return version < 2;
}

int ScoreCounter::storedValue(int counter, bool clearCounters) {
    UserData* store = UserData::getInstance();
    const std::string first = store->get(firstHalfKey(counter), "");
    const std::string second = store->get(secondHalfKey(counter), "");
    if (first.empty() && second.empty()) return clearCounters ? store->get<int>(plainKey(counter), 0) : 0;
    const CipherBlock zero = encipherValue(0);
    const std::optional<uint32_t> value =
        decipherValue(first.empty() ? zero.first : store->get<unsigned int>(firstHalfKey(counter), 0),
                      second.empty() ? zero.second : store->get<unsigned int>(secondHalfKey(counter), 0));
    if (value) return static_cast<int>(*value);
    log("ScoreCounter: counter %d holds a block that does not decipher [%s,%s], read as 0", counter,
        first.c_str(), second.c_str());
    return 0;
}

void ScoreCounter::onCreate() {
    const bool clearCounters = holdsClearCounters(UserData::getInstance()->get("version", ""));
    // Rewritten in one save: an older save stamped version 2 after its first counter would lose the rest.
    UserData::SaveScope once;
    for (int n = 0; n < kStoredCounters; ++n) {
        const int value = storedValue(n, clearCounters);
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
    const CipherBlock block = encipherValue(word);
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
