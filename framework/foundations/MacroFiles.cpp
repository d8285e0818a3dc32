// Macro list files, kept apart from the expansion so that code expanding macros needs no document loader.
#include "framework/foundations/Macroses.h"
#include "framework/documents/XmlDocument.h"

NS_CC_BEGIN

namespace xmlLoader {

void load_map(std::map<std::string, std::string>& map, const std::string& path) {
    XmlDocumentPtr doc = loadXmlDocument(path);
    pugi::xml_node root = doc->first_child();
    for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element) continue;
        map[entry.attribute("name").as_string()] = entry.attribute("value").as_string();
    }
}

}  // namespace xmlLoader

NS_CC_END
