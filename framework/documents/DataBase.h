// The numeric balance tables of "ini/database.xml": values by section, key and index, read once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/foundations/Singlton.h"

namespace cocos2d {

class DataBase : public Singlton<DataBase> {
public:
    // Reads "ini/database.xml" in place of what is held.
    void onCreate() override;

    bool exists(const std::string& section, const std::string& key) const;
    bool hasValue(const std::string& section, const std::string& key, int index) const;
    // A value that does not exist reads as 0.
    int getInt(const std::string& section, const std::string& key, int index) const;
    float getFloat(const std::string& section, const std::string& key, int index) const;
    // The value as the file writes it (a decimal comma read as a point), for the readers' log lines;
    // empty when it does not exist.
    std::string getText(const std::string& section, const std::string& key, int index) const;

private:
    int number(const std::string& name);
    const std::vector<std::string>* textsOf(const std::string& section, const std::string& key) const;

    // Sections and keys share one numbering, in order of first appearance.
    std::map<std::string, int> _names;
    std::map<int, std::map<int, std::vector<double>>> _numbers;
    std::map<int, std::map<int, std::vector<std::string>>> _texts;
};

}  // namespace cocos2d
