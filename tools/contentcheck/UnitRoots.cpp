// Unit roots carry only attributes that a loader reads.
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <string_view>

#include "contentcheck/ContentChecker.h"
#include "contentcheck/UnitRootAttributes.h"

namespace kav::check {

namespace {

// Taking the table's length from its type lets tables of different sizes share this one search.
// The match is exact, so a name that differs in case is not listed.
template <size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<Finding> ContentChecker::checkUnitRoots() const {
    std::vector<Finding> out;
    const std::string units = "ini/units/";
    const std::string bullets = "ini/units/bullets/";
    const std::string templates = "ini/units/templates/";
    for (const auto& doc : documents_) {
        // With position 0, rfind can match at the very start only, which makes this a prefix test;
        // the two tests below work the same way.
        if (doc.path.rfind(units, 0) != 0) continue;
        const bool bullet = doc.path.rfind(bullets, 0) == 0;
        // A template may stand under a bullet as well as under a unit.
        const bool shared = doc.path.rfind(templates, 0) == 0;
        for (pugi::xml_attribute attribute : doc.xml->document_element().attributes()) {
            const std::string_view name = attribute.name();
            // The bullet names count for bullets and templates alone: "steering" passes on a root
            // under ini/units/bullets/ but becomes a finding on one directly under ini/units/.
            if (listed(kNodeRootAttributes, name) || listed(kUnitRootAttributes, name) ||
                listed(kCreepRootAttributes, name) ||
                ((bullet || shared) && listed(kBulletRootAttributes, name)))
                continue;
            out.push_back({doc.path, "the unit's root carries [" + std::string(name) +
                                         "], which no loader reads there (a node parameter belongs in "
                                         "paramcollection)"});
        }
    }
    return out;
}

}  // namespace kav::check
