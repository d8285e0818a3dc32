// The store's price texts as the shop's buttons show them.
#include "campaign/shop/PriceText.h"

#include <gtest/gtest.h>

namespace {

TEST(PriceText, EveryPriceReadsWithTwoDecimalsAndItsCurrencyApart) {
    const struct {
        const char* store;
        const char* shown;
    } cases[] = {
        {"50.999emu.", "50.99 emu."},  // a third decimal is cut, not rounded up to 51
        {"150.99emu.", "150.99 emu."},
        {"049.99emu.", "49.99 emu."},
        {"99.00emu.", "99.00 emu."},
        {"7emu.", "7.00 emu."},
        {"0.5 USD", "0.50 USD"},
        {"0.99", "0.99"},
        {"000.99", "0.99"},
        {"", ""},
        {"$0.99", "$0.99"},
        {"Free", "Free"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cocos2d::priceText(c.store), c.shown) << c.store;
}

}  // namespace
