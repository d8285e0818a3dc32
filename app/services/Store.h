// The bridge to an app store: product details and purchases. On the desktop there is no store: details
// come from the fixed product table (ProductTable.h) and every purchase succeeds one second after it is
// asked for, on the main loop, without any payment.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace inapp {

struct SkuDetails {
    float value = -1.0f;  // kept with the product; nothing reads it
    std::string price;    // as shown to the player
    std::string productId;
    std::string description;
    std::string title;
    std::string currency;
    int result = 1;  // 0 for a known product
};

struct PurchaseResult {
    int result = 0;  // 0 = success
    std::string productId;
    std::string extraText;  // empty on this platform
    int extraNumber = 0;    // 0 on this platform
};

using DetailsCallback = std::function<void(const SkuDetails&)>;
using PurchaseCallback = std::function<void(const PurchaseResult&)>;

// Replaced by every requestDetails, also by an empty one.
inline DetailsCallback detailsCallback;
inline PurchaseCallback purchaseCallback;
// The callers' guard: a caller that finds it set ignores its purchase request, else sets it before
// purchase(); the store clears it when the result is delivered, also with no callback set.
inline bool purchaseInProgress = false;

// The answer comes before the call returns. Known products join the known details.
void requestDetails(const std::string& productId, DetailsCallback callback);
// The details already given out, only known products.
const std::map<std::string, SkuDetails>& knownDetails();

void setPurchaseCallback(PurchaseCallback callback);
// 1 s later on the main loop: the purchase callback gets {0, productId}, and the in-progress flag is
// cleared. Every product succeeds.
void purchase(const std::string& productId);

// Forgets the known details and the callbacks and clears the flag (a fresh run, for tests).
void resetStore();

}  // namespace inapp
