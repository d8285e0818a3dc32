/*
 * Builds a map from full product id to store record on the first lookup and answers lookups with
 * copies from it. Each row pairs an id suffix with a price text; the other fields are the same for
 * all the listed products. The map lives for the rest of the run and stays writable, because a
 * lookup can add a record.
 */
#include "app/services/ProductTable.h"

#include <map>

namespace inapp {

namespace {

std::string product(const char* suffix) {
    return std::string(kBundleId) + suffix;
}

// Prices are shown exactly as they stand, three decimals and leading zeros included.
std::map<std::string, SkuDetails> makeTable() {
    static const struct {
        const char* suffix;
        const char* price;
    } kRows[] = {
        {".gold1", "50.999emu."},        {".gold2", "100.999emu."},       {".gold3", "150.99emu."},
        {".gold4", "200.99emu."},        {".gold5", "250.99emu."},        {".level1", "50.99emu."},
        {".level2", "100.99emu."},       {".level3", "150.99emu."},       {".level4", "200.99emu."},
        {".level5", "250.99emu."},       {".healths", "50.99emu."},       {".promo1", "99.00emu."},
        {".promo2", "49.99emu."},        {".gratispromo1", "049.99emu."}, {".gratispromo2", "100.99emu."},
        {".gratispromo3", "150.99emu."}, {".gratispromo4", "200.99emu."}, {".gratispromo5", "250.99emu."},
    };
    std::map<std::string, SkuDetails> table;
    for (const auto& row : kRows) {
        SkuDetails details;
        details.value = 1.0f;
        details.price = row.price;
        details.productId = product(row.suffix);
        details.description = "description";
        details.title = "title";
        details.currency = "USD";
        details.result = 0;
        // The key is the full id, kBundleId followed by the suffix, so a lookup with ".gold1"
        // alone misses the row. A suffix listed twice would keep only its last row.
        table[details.productId] = details;
    }
    table[std::string()] = SkuDetails();
    return table;
}

std::map<std::string, SkuDetails>& table() {
    static std::map<std::string, SkuDetails> rows = makeTable();
    return rows;
}

}  // namespace

SkuDetails getProductDetails(const std::string& productId) {
    return table()[productId];
}

// Twelve of the eighteen rows: ".promo2" and the five ".gratispromo" products are left out, though
// getProductDetails still finds them.
std::vector<std::string> getStartupProducts() {
    return {product(".gold1"),  product(".gold2"),  product(".gold3"),   product(".gold4"),
            product(".gold5"),  product(".level1"), product(".level2"),  product(".level3"),
            product(".level4"), product(".level5"), product(".healths"), product(".promo1")};
}

}  // namespace inapp
