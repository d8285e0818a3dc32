/*
 * Turns a text into one number: a range that passes its schema rule gives a random value between
 * its ends, anything else the checked single value, or 0 when there is none.
 */
#include "battle/units/RangedValue.h"

#include "cocos2d.h"
#include "framework/documents/SchemaReader.h"

NS_CC_BEGIN

float rangedValue(const kav::data::DataSchema& schema, const std::string& file, std::string_view tag,
                  std::string_view attribute, const std::string& text) {
    const float checked =
        static_cast<float>(SchemaReader(schema, file).value(tag, attribute, text).value_or(0));
    const kav::data::ValueRule* rule = schema.find("", tag, attribute);
    if (!rule) return checked;
    const kav::data::CheckedRange range = kav::data::checkRange(*rule, text);
    if (!range.range || !range.ends || !range.problem.empty()) return checked;
    // In floats, as the draws of the rest of the game are made.
    const auto low = static_cast<float>(range.ends->first);
    const auto high = static_cast<float>(range.ends->second);
    // Dividing as floats keeps the fraction: with ends 2 and 6, a draw halfway to CRT_RAND_MAX
    // gives 4.
    return low + static_cast<float>(crtRand()) / static_cast<float>(CRT_RAND_MAX) * (high - low);
}

NS_CC_END
