#include "framework/documents/DataBase.h"

#include <algorithm>
#include <cmath>

#include "cocos2d.h"
#include "framework/foundations/TextConvert.h"
#include "framework/documents/DataBaseSchema.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/XmlDocument.h"

namespace cocos2d {

namespace {

// A piece of a key's values as the table keeps it, told against the key's row when out of its bound. A
// range is drawn at load, once, its ends held as a single value is; the readers of each table decide what a
// value out of its row's bound refuses (a price, a count), and say so.
double valueOf(const SchemaReader& reader, const kav::data::ValueRule* rule, const std::string& path,
               const std::string& piece) {
    const kav::data::CheckedRange written = kav::data::checkRange(kav::data::kDataBaseValueAsWritten, piece);
    if (rule && piece.find("..") == std::string::npos) reader.checked(*rule, path, piece);
    if (written.problem.empty()) return written.range ? strToFloat(piece) : written.ends->first;
    if (rule && !std::isnan(rule->fallback)) return rule->fallback;
    if (!rule) reader.checked(kav::data::kDataBaseValueAsWritten, path, piece);
    return 0;
}

}  // namespace

namespace {
constexpr const char* kFile = "ini/database.xml";
}  // namespace

void DataBase::onCreate() {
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
            std::vector<double>& numbers = _numbers[sectionNumber][keyNumber];
            for (std::string& piece : splitToVector(text, ' ')) {
                numbers.push_back(valueOf(reader, rule, path, piece));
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
    // Read as a whole count inside an int ("1e3" is 1000, as getFloat reads it): a fraction is dropped and
    // a value past an int cut to it, each told with the value as written.
    static constexpr kav::data::ValueRule kInt{
        "", "value", kav::data::ValueKind::Whole, -2147483648.0, 2147483647.0, 0};
    const double value = _numbers.at(_names.at(section)).at(_names.at(key))[index];
    const SchemaReader reader(kav::data::kDataBaseSchema, kFile);
    return static_cast<int>(
        reader.checked(kInt, section + "/" + key, value, getText(section, key, index)).value_or(0));
}

std::string DataBase::getText(const std::string& section, const std::string& key, int index) const {
    if (!hasValue(section, key, index)) return "";
    return (*textsOf(section, key))[index];
}

float DataBase::getFloat(const std::string& section, const std::string& key, int index) const {
    if (!hasValue(section, key, index)) return 0;
    return static_cast<float>(_numbers.at(_names.at(section)).at(_names.at(key))[index]);
}

}  // namespace cocos2d
