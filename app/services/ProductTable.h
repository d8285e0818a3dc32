// The fixed product table that stands in for the store's catalogue on the desktop.
#pragma once

#include <string>
#include <vector>

#include "app/services/Store.h"

namespace inapp {

// The bundle identifier: every product id begins with it.
inline constexpr const char* kBundleId = "com.zembrik.kavrinth";

// A copy of the product's record. An id that is not in the table gets a new record (value -1, empty
// texts, result 1), which stays in the table. The empty id has such a row from the start.
SkuDetails getProductDetails(const std::string& productId);

// The products whose details the start-up asks for, in order.
std::vector<std::string> getStartupProducts();

}  // namespace inapp
