#include "campaign/map/MapOffer.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

NS_CC_BEGIN

namespace {

bool readLong(const std::string& word, long& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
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
    long count = 0;
    if (words.size() < 2 || !readLong(words[1], count) || count < 0 ||
        static_cast<size_t>(count) > words.size() - 2)
        return refuse(text);

    appgratis::Offer result;
    result.name = words[0];
    for (long i = 0; i < count; ++i) {
        const std::string& word = words[2 + i];
        const size_t colon = word.find(':');
        long value = 0;
        if (colon == std::string::npos || !readLong(word.substr(colon + 1), value)) return refuse(text);
        result.amounts.emplace(word.substr(0, colon), static_cast<int>(value));  // the first one stays
    }
    const size_t paramsAt = 2 + static_cast<size_t>(count);
    if (paramsAt < words.size()) result.params.parse(words[paramsAt]);
    offer = std::move(result);
    return true;
}

NS_CC_END
