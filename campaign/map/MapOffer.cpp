/*
 * Turns a promotion offer into one line of text and back. Reading splits the line at blanks and
 * then goes by position alone, so the name and the keys must hold no blanks. Numbers are checked
 * against the save's schema on the way in, and one bad word refuses the whole text.
 */
#include "campaign/map/MapOffer.h"

#include <optional>
#include <sstream>
#include <vector>

#include "app/data/SaveSchema.h"
#include "framework/documents/SchemaReader.h"

NS_CC_BEGIN

namespace {

constexpr const char* kOfferKey = "appgratiscurrentoffer";

// A word of the stored offer through the save's row "<key> <what>": empty when it is no count in bound.
std::optional<long> storedWhole(const std::string& what, const std::string& word) {
    static const SchemaReader reader(kav::data::kSaveSchema, "save");
    const std::optional<double> value = reader.keyed(std::string(kOfferKey) + " " + what, word);
    if (!value) return std::nullopt;
    return static_cast<long>(*value);
}

bool refuse(const std::string& text) {
    log("MapLayer: cannot read the stored offer [%s]", text.c_str());
    return false;
}

}  // namespace

std::string offerToText(const appgratis::Offer& offer) {
    std::string text = offer.name + " " + std::to_string(offer.amounts.size()) + " ";
    for (const auto& [key, value] : offer.amounts)
        text += key + ":" + std::to_string(value) + " ";
    return text + offer.params.toString();
}

bool offerFromText(appgratis::Offer& offer, const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    const std::optional<long> stored = words.size() < 2 ? std::nullopt : storedWhole("count", words[1]);
    // The missing count is tested first, so the subtraction cannot wrap below zero. "gift 2
    // gold:100 gem:5" leaves two words for two amounts and passes; a count of 3 would be refused.
    if (!stored || static_cast<size_t>(*stored) > words.size() - 2) return refuse(text);
    const long count = *stored;

    // Filled aside and moved out at the end, so a refused text leaves the caller's offer
    // untouched.
    appgratis::Offer result;
    result.name = words[0];
    for (long i = 0; i < count; ++i) {
        const std::string& word = words[2 + i];
        const size_t colon = word.find(':');
        if (colon == std::string::npos) return refuse(text);
        const std::optional<long> value = storedWhole(word.substr(0, colon), word.substr(colon + 1));
        if (!value) return refuse(text);
        result.amounts.emplace(word.substr(0, colon), static_cast<int>(*value));  // the first one stays
    }
    // After two amounts the parameters are words[4]; when that word is absent they stay as
    // constructed.
    const size_t paramsAt = 2 + static_cast<size_t>(count);
    if (paramsAt < words.size()) result.params.parse(words[paramsAt]);
    offer = std::move(result);
    return true;
}

NS_CC_END
