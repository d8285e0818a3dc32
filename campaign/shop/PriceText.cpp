#include "campaign/shop/PriceText.h"

#include <cctype>

#include "framework/resources/Language.h"

namespace cocos2d {

namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The store's currency word as the player's language names it ("currency_" + the word); a word without a
// row of its own, or no texts at all, leaves it as the store gave it.
std::string currencyWord(const std::string& word) {
    const std::string id = "currency_" + word;
    const std::string shown = Language::getInstance()->string(id);
    return shown.empty() || shown == id ? word : shown;
}

}  // namespace

std::string priceText(const std::string& storePrice) {
    size_t end = 0;
    while (end < storePrice.size() && isDigit(storePrice[end]))
        ++end;
    if (end == 0) return storePrice;
    std::string whole = storePrice.substr(0, end);
    std::string fraction;
    if (end < storePrice.size() && storePrice[end] == '.') {
        ++end;
        while (end < storePrice.size() && isDigit(storePrice[end])) {
            if (fraction.size() < 2) fraction += storePrice[end];
            ++end;
        }
    }
    const size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
    fraction.resize(2, '0');
    size_t unit = end;
    while (unit < storePrice.size() && storePrice[unit] == ' ')
        ++unit;
    std::string text = whole + "." + fraction;
    if (unit < storePrice.size()) text += " " + currencyWord(storePrice.substr(unit));
    return text;
}

}  // namespace cocos2d
