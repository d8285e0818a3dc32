#include "campaign/shop/PriceText.h"

#include <cctype>

namespace cocos2d {

namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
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
    if (unit < storePrice.size()) text += " " + storePrice.substr(unit);
    return text;
}

}  // namespace cocos2d
