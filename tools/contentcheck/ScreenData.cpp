// A "scale" in a node description is written as a point: a plain number is read as the point (0, 0)
// and shrinks the node to nothing.
#include <pugixml.hpp>

#include <functional>

#include "contentcheck/ContentChecker.h"

namespace kav::check {

namespace {

bool isPoint(const std::string& value) {
    return value.find('x') != std::string::npos || value.find("##") != std::string::npos;
}

}  // namespace

std::vector<Finding> ContentChecker::checkScreenData() const {
    std::vector<Finding> out;
    for (const auto& doc : documents_) {
        if (doc.path.rfind("ini/", 0) != 0 && doc.path.find("/ini/") == std::string::npos) continue;
        std::function<void(const pugi::xml_node&)> scales = [&](const pugi::xml_node& node) {
            if (pugi::xml_attribute scale = node.attribute("scale"))
                if (!isPoint(scale.value()))
                    out.push_back(
                        {doc.path, std::string("the scale [") + scale.value() +
                                       "] is no point (write XxY): it shrinks the node to nothing"});
            for (pugi::xml_node child : node.children())
                scales(child);
        };
        scales(doc.xml->document_element());
    }
    return out;
}

}  // namespace kav::check
