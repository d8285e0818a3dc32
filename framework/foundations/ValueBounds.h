// The data schema's kinds for a number a reader already holds (a count it computed, a field of a text it
// parsed): a value outside what the game can use is logged here, naming its file or key with the value in
// square brackets, and the caller gets what the kind gives, a sane value or an empty answer. The bounds are
// the kinds' own (DataSchema); files and the save are read through their schemas instead.
#pragma once

#include <optional>
#include <string>

#include "cocos2d.h"

NS_CC_BEGIN

// A count the content can reach: cut to [low, high]. `what` names the file and key in the log line.
int boundedCount(long long value, int low, int high, const std::string& what);

// A count of things to make or give (the units a drop arms, the gears a gift holds): empty below 1, where
// nothing would come of what was spent, and cut to `most` above it.
std::optional<int> countToGive(long long value, int most, const std::string& what);

// A number that must be positive and finite (a health, a rate, a duration): empty when it is zero, below
// zero, NaN or infinite, for the caller to refuse what it describes.
std::optional<float> positiveFinite(float value, const std::string& what);

// A multiplier that must be positive and finite: 1 when it is not.
float rateOrOne(float value, const std::string& what);

// A level's stars: 0 to 3.
int starCount(long long value, const std::string& what);

// A battle mode: 0 (normal) or 1 (hard); anything else opens in normal.
int battleModeOrNormal(long long value, const std::string& what);

// A whole number that a file writes as a float (a reward, "5.7" pays 5): its fraction dropped, cut to
// [low, high] before it is converted, since a float past an int's range does not convert; NaN gives low.
int boundedWhole(double value, int low, int high, const std::string& what);

NS_CC_END
