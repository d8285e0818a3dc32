// The persistent key/value store of the player's progress and settings. One document, shared by every
// store object, is loaded from the writable folder on first use and written back only on save().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <pugixml.hpp>

#include "framework/foundations/Observer.h"

namespace kav::data {
class DataSchema;
}

namespace cocos2d {

class mlUserData {
public:
    // The fixed identifier that ties a save to the program; a save with another one is not used.
    static constexpr const char* kDeviceId = "KAVRINTH_SAVE_DEVICE_ID_01";
    // The mode the launch dialog last started a level in.
    static constexpr const char* kLaunchModeKey = "level_launchmode";

    mlUserData();
    virtual ~mlUserData();
    mlUserData(const mlUserData&) = delete;
    mlUserData& operator=(const mlUserData&) = delete;

    // The store constructed last, for framework code that does not know the game's subclass.
    static mlUserData* current();

    // Text values of the current profile (or of "root" without one); an empty value gives the default.
    std::string get(const std::string& key, const std::string& defaultValue = std::string());
    void set(const std::string& key, const std::string& value);
    // Writes under "root" whatever profile is current.
    void setGlobal(const std::string& key, const std::string& value);

    // The table the typed reads hold the save's values to: the store's own keys, until the game sets its
    // table of them all. A key the table does not declare is told once and reads as it is written.
    static void setKeySchema(const kav::data::DataSchema* schema);

    // Typed values: bool, int, unsigned int and float read; bool, int, unsigned int and const char* write.
    template <typename T>
    T get(const std::string& key, std::type_identity_t<T> defaultValue);
    template <typename T>
    void set(const std::string& key, std::type_identity_t<T> value);

    void load();
    // Writes the document to the main save; false, with a log line, when it could not be written. A main
    // save that this run found there but could not open is never written over.
    bool flush();
    // The last save did not reach the disk; the next one tries again.
    static bool lastSaveFailed();
    // Told when a save fails after one that did not (or as the run's first), so the player hears of it
    // once per stretch of failures.
    static Observer<>& saveFailureListeners();
    // The folder the saves are written in, ending in '/'.
    static std::string saveFolder();
    virtual void save();
    // A new empty document, in memory only.
    void clear();
    bool checkDevice();
    std::string getUserLanguage();

    const std::string& getProfileName() const { return _profileName; }
    void setProfileName(const std::string& name) { _profileName = name; }
    void notifyProfileChanged();
    static Observer<>& profileListeners();

    void setLevelComplete(int level);
    bool isLevelComplete(int level);
    int incLevelPassed();
    // 0 to 3: a stored count outside them is logged and cut to them.
    int getLevelStars(int level, int mode);
    void setLevelStars(int level, int mode, int stars);
    int getLevelReplay(int level, int mode);
    int addLevelReplay(int level, int mode);
    void setLevelReplayBeforeWin(int level, int mode);
    int getLevelSmartReplay(int level);
    void setLaunchMode(unsigned int mode);
    // 0 (normal) or 1 (hard); any other stored mode opens in normal.
    int getLaunchMode();

    // Forgets the held document and the save paths: the next access loads again from the writable
    // folder as it is then (tests, and a writable folder that changes).
    static void unload();

private:
    pugi::xml_node valueParent(bool create);
    // Whether a table is set and declares the key.
    static bool readsThroughTable(const std::string& key);
    // The stored number through the key's row: empty when the key is missing or its value refused.
    std::optional<double> readNumber(const std::string& key);

    std::string _profileName;
};

template <>
bool mlUserData::get<bool>(const std::string& key, bool defaultValue);
template <>
int mlUserData::get<int>(const std::string& key, int defaultValue);
template <>
unsigned int mlUserData::get<unsigned int>(const std::string& key, unsigned int defaultValue);
template <>
float mlUserData::get<float>(const std::string& key, float defaultValue);
template <>
void mlUserData::set<bool>(const std::string& key, bool value);
template <>
void mlUserData::set<int>(const std::string& key, int value);
template <>
void mlUserData::set<unsigned int>(const std::string& key, unsigned int value);
template <>
void mlUserData::set<const char*>(const std::string& key, const char* value);

}  // namespace cocos2d
