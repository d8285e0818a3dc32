// The stored form of a promotion offer, so that an accepted offer's icon comes back on the next start:
// "name count key:value ... params", fields separated by single blanks.
#pragma once

#include <string>

#include "app/services/ServiceEmulations.h"

NS_CC_BEGIN

std::string offerToText(const appgratis::Offer& offer);
// False, with a log line naming the text, when the text does not hold a whole offer: no name, a count
// that is no number or names more amounts than there are words, or an amount that is no key:number.
// Reading never goes past the text's words; the id is not stored and reads back as 0.
bool offerFromText(appgratis::Offer& offer, const std::string& text);

NS_CC_END
