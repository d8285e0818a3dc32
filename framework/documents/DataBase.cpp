#include "framework/documents/DataBase.h"

#include <algorithm>

#include "cocos2d.h"
#include "framework/foundations/TextConvert.h"
#include "framework/documents/DataBaseSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"

namespace cocos2d {

namespace {

// One value of a key held to its row. A range "a..b" is drawn once, here, and the number drawn is held to
// the bound; a value refused reads as 0, so the list keeps one value a level.
double held(const SchemaReader& reader, const kav::data::ValueRule& rule, const std::string& path,
            const std::string& piece) {
    if (piece.find("..") == std::string::npos) return reader.checked(rule, path, piece).value_or(0);
    const double drawn = strToFloat(piece);
    const kav::data::CheckedValue checked = kav::data::checkNumberOf(rule, drawn);
    if (!checked.problem.empty())
        log("%s %s: %s [%s] %s", reader.file().c_str(), path.c_str(),
            std::string(kav::data::kindName(rule.kind)).c_str(), piece.c_str(), checked.problem.c_str());
    return checked.value.value_or(0);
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
                numbers.push_back(rule ? static_cast<float>(held(reader, *rule, path, piece))
                                       : strToFloat(piece));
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
    // The value as read through its row, its fraction dropped.
    return clampToInt(_numbers.at(_names.at(section)).at(_names.at(key))[index]);
}

float DataBase::getFloat(const std::string& section, const std::string& key, int index) const {
    if (!hasValue(section, key, index)) return 0;
    return _numbers.at(_names.at(section)).at(_names.at(key))[index];
}

}  // namespace cocos2d
