// The rules of the battle screens and the props: every decoration a level places has its description;
// every speaker the loading scene names for a hint is a node of the scene; and a "scale" is written as a
// point, since a plain number is read as the point (0, 0) and shrinks the node to nothing.
#include <pugixml.hpp>

#include <functional>
#include <set>

#include "contentcheck/ContentChecker.h"

namespace kav::check {

namespace {

constexpr const char* kLoadingScene = "ini/levelloadingscene.xml";

bool isLevelFile(const std::string& path) {
    return path.rfind("ini/maps/map", 0) == 0 && path.find('/', 9) == std::string::npos;
}

void collectNames(const pugi::xml_node& node, std::set<std::string>& names) {
    for (pugi::xml_node child : node.children()) {
        if (child.attribute("name")) names.insert(child.attribute("name").value());
        collectNames(child, names);
    }
}

bool isPoint(const std::string& value) {
    return value.find('x') != std::string::npos || value.find("##") != std::string::npos;
}

}  // namespace

std::vector<Finding> ContentChecker::checkScreenData() const {
    std::vector<Finding> out;
    auto report = [&](const std::string& file, const std::string& message) {
        out.push_back({file, message});
    };

    for (const auto& doc : documents_) {
        const pugi::xml_node root = doc.xml->document_element();
        if (isLevelFile(doc.path))
            for (pugi::xml_node prop : root.child("decorations").children()) {
                if (prop.type() != pugi::node_element) continue;
                const std::string kind = prop.name();
                if (locate("ini/maps/animations/" + kind + ".xml").empty())
                    report(doc.path,
                           "the decoration [" + kind + "] has no ini/maps/animations/" + kind + ".xml");
            }

        if (doc.path == kLoadingScene) {
            std::set<std::string> names;
            collectNames(root.child("children"), names);
            for (pugi::xml_node param : root.child("paramcollection").children()) {
                const std::string key = param.name();
                const std::string value = param.attribute("value").value();
                if (key.rfind("character", 0) == 0 && !value.empty() && !names.count(value))
                    report(doc.path, "the hint's speaker [" + value + "] is no node of the scene");
            }
        }

        std::function<void(const pugi::xml_node&)> scales = [&](const pugi::xml_node& node) {
            if (pugi::xml_attribute scale = node.attribute("scale"))
                if (!isPoint(scale.value()))
                    report(doc.path, std::string("the scale [") + scale.value() +
                                         "] is no point (write XxY): it shrinks the node to nothing");
            for (pugi::xml_node child : node.children())
                scales(child);
        };
        if (doc.path.rfind("ini/", 0) == 0 || doc.path.find("/ini/") != std::string::npos) scales(root);
    }
    return out;
}

}  // namespace kav::check
