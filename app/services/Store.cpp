#include "app/services/Store.h"

#include "app/services/MainLoopQueue.h"
#include "app/services/ProductTable.h"
#include "app/services/ServiceEmulations.h"

namespace inapp {

namespace {
std::map<std::string, SkuDetails>& known() {
    static std::map<std::string, SkuDetails> details;
    return details;
}
}  // namespace

void requestDetails(const std::string& productId, DetailsCallback callback) {
    detailsCallback = std::move(callback);
    auto found = known().find(productId);
    SkuDetails details;
    if (found != known().end()) {
        details = found->second;
    } else {
        details = getProductDetails(productId);
        if (details.result == 0) known()[details.productId] = details;
    }
    // A copy: the callback may ask again, which replaces the callback it runs in.
    DetailsCallback answer = detailsCallback;
    if (answer) answer(details);
}

const std::map<std::string, SkuDetails>& knownDetails() {
    return known();
}

void setPurchaseCallback(PurchaseCallback callback) {
    purchaseCallback = std::move(callback);
}

void purchase(const std::string& productId) {
    MainLoopQueue::getInstance()->post(serviceDelays::kPurchase, [productId] {
        PurchaseResult result;
        result.result = 0;
        result.productId = productId;
        // A copy: the handler may set another callback, or start the next purchase.
        PurchaseCallback handler = purchaseCallback;
        if (handler) handler(result);
        purchaseInProgress = false;
    });
}

void resetStore() {
    known().clear();
    detailsCallback = nullptr;
    purchaseCallback = nullptr;
    purchaseInProgress = false;
}

}  // namespace inapp
