// The player's numbered counters. No value is held in the clear: each lives as a block enciphered with the
// stored-value cipher, deciphered on every read, and that same block is what the save holds.
#pragma once

#include <map>
#include <string>

#include "cocos2d.h"
#include "framework/foundations/Cipher.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/Singlton.h"

NS_CC_BEGIN

class ScoreCounter : public Singlton<ScoreCounter> {
public:
    enum Counter : int {
        kBattleMoney = 0,
        kGold = 1,
        kLives = 2,
        kFuel = 3,
        kTime = 4,
        kStars = 5,
    };
    // Counters 0 to 6 are loaded and stored (6 is not used by the game).
    static constexpr int kStoredCounters = 7;

    // Loads the counters from the user data; every positive one is saved again in the enciphered form.
    void onCreate() override;

    // 0 for a counter never set.
    int get(int counter) const;
    // Adds with 32-bit wrap-around and no clamping, notifies the counter's listeners with the new value,
    // and with `save` writes the counter's two keys and saves the user data. To set a counter to v, add
    // v - get(counter).
    void add(int counter, int delta, bool save = false);
    // Listeners are called with the counter's new value, before its keys are written.
    Observer<int>& observer(int counter);

    // Drops the values in memory and loads them again from the user data, as a start does (after the
    // store itself was loaded anew). Listeners stay.
    void reload();

private:
    friend class Singlton<ScoreCounter>;
    ScoreCounter();
    ~ScoreCounter() = default;

    // Whether a save of that "version" text may hold counters in the clear: none, or a number below 2.
    static bool holdsClearCounters(const std::string& versionText);
    // The stored value of a counter: its enciphered block when the save holds one (0, logged, when the
    // block does not decipher), else its clear key in an older save, else 0.
    static int storedValue(int counter, bool clearCounters);

    std::map<int, CipherBlock> _values;
    std::map<int, Observer<int>> _listeners;
};

NS_CC_END
