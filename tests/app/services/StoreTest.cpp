/*
 * Checks the emulated shop: the fixed product table, the requests for product details and the
 * purchases. Details are answered within the call itself, while a purchase is answered by the main
 * loop queue one second later. Both use a single callback slot that the next request or setting
 * replaces. The purchase flag is shared: the caller checks and raises it, and the emulation lowers
 * it with the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "app/services/ProductTable.h"
#include "app/services/Store.h"

namespace {

using ms = std::chrono::milliseconds;
const std::string kPrefix = "com.zembrik.kavrinth";

class StoreTest : public kavtest::ServicesFixture {
protected:
    // The start-up's requests, each with an empty callback.
    void startUp() {
        // Each request installs its own callback, so after this loop the slot is empty and the
        // details are known without anyone having been told.
        for (const std::string& product : inapp::getStartupProducts())
            inapp::requestDetails(product, nullptr);
    }
    // The callers' protocol: ignored while a purchase is under way.
    void buy(const std::string& product) {
        // The check lives with the caller, not in inapp::purchase, so every buyer must do it. The
        // flag is raised and the callback set before the request, so that both are in place when
        // the answer comes.
        if (inapp::purchaseInProgress) return;
        inapp::purchaseInProgress = true;
        inapp::setPurchaseCallback(
            [this](const inapp::PurchaseResult& result) { results.push_back(result); });
        inapp::purchase(product);
    }
    std::vector<inapp::PurchaseResult> results;
};

TEST_F(StoreTest, TheProductTableShowsEachPriceAsItStands) {
    // Prices are texts that must match character for character, including three decimals as in
    // "50.999emu." and the leading zero of "049.99emu.". Tidying them up would change what the
    // table gives out.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {".gold1", "50.999emu."},        {".gold2", "100.999emu."},       {".gold3", "150.99emu."},
        {".gold4", "200.99emu."},        {".gold5", "250.99emu."},        {".level1", "50.99emu."},
        {".level2", "100.99emu."},       {".level3", "150.99emu."},       {".level4", "200.99emu."},
        {".level5", "250.99emu."},       {".healths", "50.99emu."},       {".promo1", "99.00emu."},
        {".promo2", "49.99emu."},        {".gratispromo1", "049.99emu."}, {".gratispromo2", "100.99emu."},
        {".gratispromo3", "150.99emu."}, {".gratispromo4", "200.99emu."}, {".gratispromo5", "250.99emu."},
    };
    for (const auto& [suffix, price] : rows) {
        SCOPED_TRACE(suffix);
        inapp::SkuDetails details = inapp::getProductDetails(kPrefix + suffix);
        EXPECT_EQ(details.price, price);
        EXPECT_EQ(details.productId, kPrefix + suffix);
        EXPECT_EQ(details.currency, "USD");
        EXPECT_EQ(details.title, "title");
        EXPECT_EQ(details.description, "description");
        EXPECT_EQ(details.value, 1.0f);
        EXPECT_EQ(details.result, 0);
    }
    // Three ways to miss the table: an empty id, a number past the last gold product, and a real
    // name without its prefix. Each gives result 1, value -1 and empty texts.
    for (const std::string& id : {std::string(), kPrefix + ".gold6", std::string("gold1")}) {
        inapp::SkuDetails details = inapp::getProductDetails(id);
        EXPECT_EQ(details.result, 1) << id;
        EXPECT_EQ(details.value, -1.0f);
        EXPECT_TRUE(details.price.empty() && details.productId.empty() && details.currency.empty());
    }
    const std::vector<std::string> startup = inapp::getStartupProducts();
    // Only 12 of the 18 products are asked for at start-up, and their order counts: the five gold
    // products come first, so index 5 is the first level product.
    ASSERT_EQ(startup.size(), 12u);
    EXPECT_EQ(startup.front(), kPrefix + ".gold1");
    EXPECT_EQ(startup[5], kPrefix + ".level1");
    EXPECT_EQ(startup.back(), kPrefix + ".promo1");
}

TEST_F(StoreTest, DetailsComeAtOnceAndOnlyKnownProductsJoinTheKnownDetails) {
    startUp();
    EXPECT_FALSE(inapp::detailsCallback);
    EXPECT_EQ(inapp::knownDetails().size(), 12u);

    std::vector<inapp::SkuDetails> answers;
    auto record = [&answers](const inapp::SkuDetails& details) { answers.push_back(details); };
    // This product is not among the start-up ones, so it brings the known details from 12 to 13.
    inapp::requestDetails(kPrefix + ".promo2", record);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].price, "49.99emu.");
    EXPECT_EQ(answers[0].currency, "USD");
    EXPECT_EQ(answers[0].result, 0);
    EXPECT_EQ(inapp::knownDetails().count(kPrefix + ".promo2"), 1u);

    // An unknown id is still answered, with result 1, but must not enter the known details. That
    // makes 1 + 2 = 3 answers while the count stays at 13.
    for (const std::string& id : {std::string(), kPrefix + ".unknown"}) {
        inapp::requestDetails(id, record);
        EXPECT_EQ(answers.back().result, 1) << id;
        EXPECT_EQ(inapp::knownDetails().count(id), 0u) << id;
    }
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(inapp::knownDetails().size(), 13u);
    // An empty callback replaces the screen's: nothing more is heard.
    inapp::requestDetails(kPrefix + ".promo2", nullptr);
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(StoreTest, APurchaseSucceedsOneSecondLaterAndASecondRequestMeanwhileIsIgnored) {
    buy(kPrefix + ".gold3");
    advance(ms(400));
    // Sent while the first purchase waits, so buy returns before it reaches the shop. The time now
    // stands at 400 ms; 599 more make 999, and the last millisecond brings the answer.
    buy(kPrefix + ".level2");
    advance(ms(599));
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(inapp::purchaseInProgress);
    advance(ms(1));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, 0);
    EXPECT_EQ(results[0].productId, kPrefix + ".gold3");
    EXPECT_TRUE(results[0].extraText.empty());
    EXPECT_EQ(results[0].extraNumber, 0);
    EXPECT_FALSE(inapp::purchaseInProgress);
    // An answer to the second request would have been due 1000 ms after it, well inside this step,
    // so the single result shows that it was not queued.
    advance(ms(2000));
    EXPECT_EQ(results.size(), 1u);

    // Any id succeeds, and the flag is cleared also without a callback.
    inapp::setPurchaseCallback(nullptr);
    // Raised by hand because this purchase does not go through buy. Were the flag left up after
    // the answer, every later buy would be ignored.
    inapp::purchaseInProgress = true;
    inapp::purchase("not a product");
    advance(ms(1000));
    EXPECT_FALSE(inapp::purchaseInProgress);
}

}  // namespace
