#include "framework/documents/DataBase.h"

#include <algorithm>

#include "cocos2d.h"
#include "framework/foundations/TextConvert.h"
#include "framework/documents/DataBaseSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"

namespace cocos2d {

namespace {

// A value of a key checked against its row and told when out of its bound. The value is kept as written:
// the readers of each table decide what a value out of bound refuses (a price, a count), and say so. A
// range is drawn at load and left to them.
void tell(const SchemaReader& reader, const kav::data::ValueRule& rule, const std::string& path,
          const std::string& piece) {
    if (piece.find("..") == std::string::npos) reader.checked(rule, path, piece);
}

}  // namespace

void DataBase::onCreate() {
    static constexpr const char* kFile = "ini/database.xml";
    XmlDocumentPtr doc = loadXmlDocument(kFile);
    const SchemaReader reader(kav::data::kDataBaseSchema, kFile);
    // Read again, the tables are the file's alone, as on the first read: nothing of the old ones stays
    // behind the new values.
    _names.clear();
    _numbers.clear();
    _texts.clear();
    for (pugi::xml_node section : doc->document_element().children()) {
        if (section.type() != pugi::node_element) continue;
        int sectionNumber = number(section.name());
        for (pugi::xml_node key : section.children()) {
            if (key.type() != pugi::node_element) continue;
            int keyNumber = number(key.name());
            const std::string path = std::string(section.name()) + "/" + key.name();
            const kav::data::ValueRule* rule = kav::data::findKey(kav::data::kDataBaseSchema, path);
            if (!rule)
                tellOncePerFile(kFile, path, std::string(kFile) + ": no reader takes the key [" + path + "]");
            std::string text = key.text().get();
            std::replace(text.begin(), text.end(), ',', '.');
            // A section or key written twice in the file adds to its values.
            std::vector<std::string>& texts = _texts[sectionNumber][keyNumber];
            std::vector<float>& numbers = _numbers[sectionNumber][keyNumber];
            for (std::string& piece : splitToVector(text, ' ')) {
                if (rule) tell(reader, *rule, path, piece);
                numbers.push_back(strToFloat(piece));
                texts.push_back(std::move(piece));
            }
        }
    }
}

int DataBase::number(const std::string& name) {
    auto found = _names.find(name);
    if (found != _names.end()) return found->second;
    int next = static_cast<int>(_names.size());
    _names.emplace(name, next);
    return next;
}

const std::vector<std::string>* DataBase::textsOf(const std::string& section, const std::string& key) const {
    auto sectionName = _names.find(section);
    auto keyName = _names.find(key);
    if (sectionName == _names.end() || keyName == _names.end()) return nullptr;
    auto sectionTexts = _texts.find(sectionName->second);
    if (sectionTexts == _texts.end()) return nullptr;
    auto keyTexts = sectionTexts->second.find(keyName->second);
    return keyTexts == sectionTexts->second.end() ? nullptr : &keyTexts->second;
}

bool DataBase::exists(const std::string& section, const std::string& key) const {
    return textsOf(section, key) != nullptr;
}

bool DataBase::hasValue(const std::string& section, const std::string& key, int index) const {
    const std::vector<std::string>* texts = textsOf(section, key);
    return texts && index >= 0 && static_cast<size_t>(index) < texts->size();
}

int DataBase::getInt(const std::string& section, const std::string& key, int index) const {
    if (!hasValue(section, key, index)) return 0;
    return strTo<int>((*textsOf(section, key))[index]);
}

float DataBase::getFloat(const std::string& section, const std::string& key, int index) const {
    if (!hasValue(section, key, index)) return 0;
    return _numbers.at(_names.at(section)).at(_names.at(key))[index];
}

}  // namespace cocos2d
