// The price a store hands over, as the shop's buttons show it.
#pragma once

#include <string>

namespace cocos2d {

// The store's amount with exactly two decimals (further digits cut, not rounded; leading zeros dropped),
// then a space and its currency word in the player's language: "50.999emu." reads "50.99 emu." (in
// Russian "50.99 у. е."). A text that does not start with an amount is shown as it stands.
std::string priceText(const std::string& storePrice);

}  // namespace cocos2d
