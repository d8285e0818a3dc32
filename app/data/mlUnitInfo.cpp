/*
 * Reads a unit's layer, type and radius from its XML file and keeps them by name, so that get
 * opens the files only on the first request. The template chain is flattened into the root
 * element's attributes before the three values are taken; child elements are not merged.
 */
#include "app/data/mlUnitInfo.h"

#include <set>

#include <pugixml.hpp>

#include "app/data/UnitSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"
#include "framework/foundations/UnitTypes.h"

NS_CC_BEGIN

const mlUnitInfo::UnitInfo& mlUnitInfo::fetch(const std::string& name) {
    const std::string path = "ini/units/" + name + ".xml";
    XmlDocumentPtr document = loadXmlDocument(path);
    pugi::xml_node root = document->first_child();

    // Every file of the chain once: a template that names a file already read would loop for ever.
    std::set<std::string> chain{path};
    // Copying a template's attributes may bring in its own "template" link, which the next turn
    // follows. The old link is removed first, or a template without one would leave it there to be
    // followed again.
    while (pugi::xml_attribute link = root.attribute("template")) {
        const std::string templatePath = link.value();
        // The path was copied before this, as removing the attribute ends the life of its text.
        root.remove_attribute(link);
        if (!chain.insert(templatePath).second) {
            log("mlUnitInfo: template chain of [%s] comes back to [%s]", path.c_str(), templatePath.c_str());
            break;
        }
        XmlDocumentPtr templateDocument = loadXmlDocument(templatePath);
        for (pugi::xml_attribute attribute : templateDocument->first_child().attributes()) {
            pugi::xml_attribute own = root.attribute(attribute.name());
            if (!own) own = root.append_attribute(attribute.name());
            // Overwrites the value already there, so the last template in the chain wins: radius
            // 10 in the unit and 20 in its template give 20.
            own.set_value(attribute.value());
        }
    }

    UnitInfo info;
    info.unitlayer = strToUnitLayer(root.attribute("unitlayer").value());
    info.unittype = strToUnitType(root.attribute("unittype").value());
    // The board spaces units by it: a negative or endless radius is held to the row's bound.
    info.radius = SchemaReader(kav::data::kUnitSchema, path).number(root, "unit", "radius");
    // emplace does not replace a record already held, and a map does not move its elements, so
    // references handed out earlier stay good.
    return _units.emplace(name, info).first->second;
}

const mlUnitInfo::UnitInfo* mlUnitInfo::find(const std::string& name) const {
    auto found = _units.find(name);
    return found == _units.end() ? nullptr : &found->second;
}

const mlUnitInfo::UnitInfo& mlUnitInfo::get(const std::string& name) {
    if (const UnitInfo* held = find(name)) return *held;
    return fetch(name);
}

NS_CC_END
