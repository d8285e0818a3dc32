#include "framework/documents/mlUserData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cocos2d.h"
#include "framework/foundations/TextConvert.h"
#include "framework/documents/SchemaReader.h"
#include "framework/documents/StoreKeysSchema.h"
#include "framework/documents/XmlDocument.h"

namespace cocos2d {

namespace {

const char* const kSourceName = "savedata.xml";

struct StoreState {
    XmlDocumentPtr document;
    bool pathsBuilt = false;
    std::string mainPath;
    std::string backupPath;
    std::string plainPath;
    // A save that is there but cannot be opened (another owner, no read permission) is the player's
    // progress all the same: this run never writes over it.
    bool mainKept = false;
    bool backupKept = false;
    bool lastSaveFailed = false;
    mlUserData* current = nullptr;
};

const kav::data::DataSchema*& keySchema() {
    static const kav::data::DataSchema* schema = &kav::data::kStoreKeysSchema;
    return schema;
}

StoreState& state() {
    static StoreState s;
    return s;
}

void buildPaths() {
    StoreState& s = state();
    if (s.pathsBuilt) return;
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    s.mainPath = folder + "savedata.dat";
    s.backupPath = folder + "savedata2.dat";
    s.plainPath = folder + "savedata.xml";
    s.pathsBuilt = true;
}

// There, but not to be opened for reading by this process.
bool standsUnopenable(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno != ENOENT && errno != ENOTDIR;
}

// A save that was there but unusable is moved aside under a name of its own ("savedata.dat.damaged",
// then "...damaged2" on) before anything can be written over it, so the player or a tool may still
// recover it. Past a hundred such files the oldest are enough, and the save is written over.
void keepAside(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return;
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = path + ".damaged" + (n > 1 ? toStr(n) : std::string());
        // A hard link never replaces a name that exists; the rename fallback is for disks without links.
        bool kept = ::link(path.c_str(), aside.c_str()) == 0 && ::unlink(path.c_str()) == 0;
        if (!kept && errno == EEXIST) continue;
        if (!kept && ::lstat(aside.c_str(), &st) != 0) kept = std::rename(path.c_str(), aside.c_str()) == 0;
        if (kept) {
            log("mlUserData: save [%s] kept as [%s]", path.c_str(), aside.c_str());
            return;
        }
        break;
    }
    log("mlUserData: save [%s] cannot be kept aside", path.c_str());
}

// Temporary files left by a save cut short ("savedata.dat.tmp-" and eight letters, see AtomicFile): the
// game that holds the folder is the only writer, so at its start none of them is being written.
void removeStaleTemporaries(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        for (const char* save : {"savedata.dat.tmp-", "savedata2.dat.tmp-"}) {
            const size_t length = std::char_traits<char>::length(save);
            if (name.size() == length + 8 && name.compare(0, length, save) == 0 &&
                entry.symlink_status(error).type() == std::filesystem::file_type::regular)
                ::unlink(entry.path().c_str());
        }
    }
}

const char* whyPassedOver(DatFileState state, bool read) {
    switch (state) {
        case DatFileState::Missing:
            return "is missing";
        case DatFileState::Unopenable:
            return "cannot be opened, kept as it is";
        case DatFileState::TooLarge:
            return "is too large to be a save";
        case DatFileState::Read:
            break;
    }
    return read ? "belongs to another device" : "cannot be read";
}

// Keys and profiles become element names; a name the XML grammar refuses would make the whole save
// unreadable on the next start.
bool isElementName(const std::string& name) {
    if (name.empty()) return false;
    auto isLetter = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
    };
    unsigned char first = static_cast<unsigned char>(name[0]);
    if (!isLetter(first) && first != '_') return false;
    for (unsigned char c : name) {
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '-' && c != '.') return false;
    }
    return true;
}

pugi::xml_node childOrAppend(pugi::xml_node parent, const char* name) {
    pugi::xml_node child = parent.child(name);
    return child ? child : parent.append_child(name);
}

std::string levelKey(int level, const char* suffix) {
    return "level_" + toStr(level) + suffix;
}
std::string levelModeKey(int level, int mode, const char* suffix) {
    return "level_" + toStr(level) + "mode_" + toStr(mode) + suffix;
}

}  // namespace

mlUserData::mlUserData() {
    state().current = this;
    set<unsigned int>("session_number", get<unsigned int>("session_number", 0) + 1);
}

mlUserData::~mlUserData() {
    if (state().current == this) state().current = nullptr;
}

mlUserData* mlUserData::current() {
    return state().current;
}

Observer<>& mlUserData::profileListeners() {
    static Observer<> listeners;
    return listeners;
}

void mlUserData::notifyProfileChanged() {
    profileListeners().notify();
}

void mlUserData::unload() {
    StoreState& s = state();
    s.document.reset();
    s.pathsBuilt = false;
    s.mainKept = s.backupKept = s.lastSaveFailed = false;
}

void mlUserData::load() {
    buildPaths();
    StoreState& s = state();
    if (s.document) return;
    s.mainKept = s.backupKept = false;
    removeStaleTemporaries(s.mainPath.substr(0, s.mainPath.find_last_of('/') + 1));

    // Saves are read where they are written, never through the resource search paths: a file of the
    // same name shipped with the data must not stand in for the player's progress.
    FileUtils* files = FileUtils::getInstance();
    DatFileState mainState = DatFileState::Read;
    s.document = loadXmlContainer(s.mainPath, kSourceName, mainState);
    const bool mainRead = static_cast<bool>(s.document->document_element());
    if (mainRead && checkDevice()) {
        s.backupKept = standsUnopenable(s.backupPath);
        if (!s.backupKept) saveXmlDocument(s.backupPath, kSourceName, *s.document);
        return;
    }
    const char* why = whyPassedOver(mainState, mainRead);
    s.mainKept = mainState == DatFileState::Unopenable;
    if (mainState == DatFileState::Read || mainState == DatFileState::TooLarge) keepAside(s.mainPath);

    std::string fallback;
    DatFileState backupState = DatFileState::Read;
    s.document = loadXmlContainer(s.backupPath, kSourceName, backupState);
    if (backupState != DatFileState::Missing) {
        fallback = s.backupPath;
        s.backupKept = backupState == DatFileState::Unopenable;
    } else if (files->isFileExist(s.plainPath)) {
        // Read only when it is there: on a first start its absence is no fault worth a log line.
        fallback = s.plainPath;
        s.document = loadXmlDocument(std::string(), s.plainPath);
    }
    // A first start has nothing to tell; otherwise the player's progress may look older or gone, so say
    // why. The fallback is judged before the device check, which would give an unreadable one a root.
    const bool fallbackUsable = !fallback.empty() && s.document->document_element() && checkDevice();
    if (fallbackUsable) {
        log("mlUserData: save [%s] %s, using [%s]", s.mainPath.c_str(), why, fallback.c_str());
        return;
    }
    if (fallback == s.backupPath && backupState != DatFileState::Unopenable) keepAside(s.backupPath);
    if (!fallback.empty())
        log("mlUserData: save [%s] %s and [%s] cannot be used either, starting empty", s.mainPath.c_str(),
            why, fallback.c_str());
    else if (mainState != DatFileState::Missing)
        log("mlUserData: save [%s] %s, starting empty", s.mainPath.c_str(), why);
    // Even the first start's document is tied to the program, so its first save is too.
    s.document = std::make_shared<pugi::xml_document>();
    checkDevice();
}

bool mlUserData::flush() {
    load();
    StoreState& s = state();
    bool written = false;
    if (s.mainKept && standsUnopenable(s.mainPath)) {
        log("mlUserData: save [%s] cannot be opened, not written over", s.mainPath.c_str());
    } else {
        size_t slash = s.mainPath.find_last_of('/');
        if (slash != std::string::npos && slash > 0)
            FileUtils::getInstance()->createDirectory(s.mainPath.substr(0, slash));
        written = saveXmlDocument(s.mainPath, kSourceName, *s.document);
    }
    const bool failedBefore = s.lastSaveFailed;
    s.lastSaveFailed = !written;
    if (!written && !failedBefore) saveFailureListeners().notify();
    return written;
}

bool mlUserData::lastSaveFailed() {
    return state().lastSaveFailed;
}

std::string mlUserData::saveFolder() {
    buildPaths();
    const std::string& main = state().mainPath;
    return main.substr(0, main.find_last_of('/') + 1);
}

Observer<>& mlUserData::saveFailureListeners() {
    static Observer<> listeners;
    return listeners;
}

void mlUserData::save() {
    flush();
}

void mlUserData::clear() {
    state().document = std::make_shared<pugi::xml_document>();
}

bool mlUserData::checkDevice() {
    const XmlDocumentPtr& doc = state().document;
    if (!doc) return true;
    pugi::xml_node root = doc->first_child();
    if (pugi::xml_node device = root.child("device"))
        return std::string(device.attribute("id").value()) == kDeviceId;
    if (!doc->first_child()) root = doc->append_child("root");
    root.append_child("device").append_attribute("id").set_value(kDeviceId);
    return true;
}

std::string mlUserData::getUserLanguage() {
    return get("userlanguage", "");
}

pugi::xml_node mlUserData::valueParent(bool create) {
    pugi::xml_document& doc = *state().document;
    pugi::xml_node parent = create ? childOrAppend(doc, "root") : doc.child("root");
    if (!_profileName.empty())
        parent = create ? childOrAppend(parent, _profileName.c_str()) : parent.child(_profileName.c_str());
    return parent;
}

std::string mlUserData::get(const std::string& key, const std::string& defaultValue) {
    load();
    const char* value = valueParent(false).child(key.c_str()).attribute("value").value();
    return *value ? std::string(value) : defaultValue;
}

void mlUserData::set(const std::string& key, const std::string& value) {
    if (!isElementName(key) || (!_profileName.empty() && !isElementName(_profileName))) {
        log("mlUserData: cannot store key [%s] in profile [%s]", key.c_str(), _profileName.c_str());
        return;
    }
    load();
    pugi::xml_node element = childOrAppend(valueParent(true), key.c_str());
    pugi::xml_attribute attribute = element.attribute("value");
    if (!attribute) attribute = element.append_attribute("value");
    attribute.set_value(value.c_str());
}

void mlUserData::setGlobal(const std::string& key, const std::string& value) {
    std::string profile;
    profile.swap(_profileName);
    set(key, value);
    _profileName.swap(profile);
}

void mlUserData::setKeySchema(const kav::data::DataSchema* schema) {
    keySchema() = schema;
}

bool mlUserData::readsThroughTable(const std::string& key) {
    const kav::data::DataSchema* schema = keySchema();
    if (!schema) return false;
    if (kav::data::findKey(*schema, key)) return true;
    // A key the table misses is a fault of the code: told once, and read as it is written.
    tellOncePerFile("save", key, "save: the save schema declares no key [" + key + "]");
    return false;
}

std::optional<double> mlUserData::readNumber(const std::string& key) {
    const std::string text = get(key, "");
    if (text.empty()) return std::nullopt;
    return SchemaReader(*keySchema(), "save").keyed(key, text);
}

template <>
bool mlUserData::get<bool>(const std::string& key, bool defaultValue) {
    if (!readsThroughTable(key)) return strToBool(get(key, boolToStr(defaultValue)));
    const std::optional<double> value = readNumber(key);
    return value ? *value != 0 : defaultValue;
}
template <>
int mlUserData::get<int>(const std::string& key, int defaultValue) {
    if (!readsThroughTable(key)) return strTo<int>(get(key, toStr(defaultValue)));
    const std::optional<double> value = readNumber(key);
    // The rows' bounds lie inside an int.
    return value ? static_cast<int>(std::clamp(*value, double(INT_MIN), double(INT_MAX))) : defaultValue;
}
template <>
unsigned int mlUserData::get<unsigned int>(const std::string& key, unsigned int defaultValue) {
    if (!readsThroughTable(key)) return strTo<unsigned int>(get(key, toStr(defaultValue)));
    const std::optional<double> value = readNumber(key);
    return value ? static_cast<unsigned int>(std::clamp(*value, 0.0, double(UINT_MAX))) : defaultValue;
}
template <>
float mlUserData::get<float>(const std::string& key, float defaultValue) {
    if (!readsThroughTable(key)) return strToFloat(get(key, toStr(defaultValue)));
    const std::optional<double> value = readNumber(key);
    return value ? static_cast<float>(*value) : defaultValue;
}
template <>
void mlUserData::set<bool>(const std::string& key, bool value) {
    set(key, boolToStr(value));
}
template <>
void mlUserData::set<int>(const std::string& key, int value) {
    set(key, toStr(value));
}
template <>
void mlUserData::set<unsigned int>(const std::string& key, unsigned int value) {
    set(key, toStr(value));
}
template <>
void mlUserData::set<const char*>(const std::string& key, const char* value) {
    std::ostringstream text;
    if (value) text << value;
    set(key, text.str());
}

void mlUserData::setLevelComplete(int level) {
    set(levelKey(level, "complite_"), "complite_yes");
    if (get<int>("level_passed", 0) == level) incLevelPassed();
}

bool mlUserData::isLevelComplete(int level) {
    return get(levelKey(level, "complite_")) == "complite_yes";
}

int mlUserData::incLevelPassed() {
    int passed = get<int>("level_passed", 0) + 1;
    set<int>("level_passed", passed);
    return passed;
}

int mlUserData::getLevelStars(int level, int mode) {
    const std::string key = levelModeKey(level, mode, "scores_");
    return get<int>(key, 0);
}

void mlUserData::setLevelStars(int level, int mode, int stars) {
    int previous = getLevelStars(level, mode);
    if (stars >= previous) set<int>(levelModeKey(level, mode, "scores_"), stars);
    if (previous == 0 && stars > 0) setLevelReplayBeforeWin(level, mode);
}

int mlUserData::getLevelReplay(int level, int mode) {
    return get<int>(levelModeKey(level, mode, "replay_"), 0);
}

int mlUserData::addLevelReplay(int level, int mode) {
    int count = getLevelReplay(level, mode) + 1;
    set<int>(levelModeKey(level, mode, "replay_"), count);
    return count;
}

void mlUserData::setLevelReplayBeforeWin(int level, int mode) {
    const std::string key = levelModeKey(level, mode, "replaybw_");
    if (get<int>(key, 0) == 0) set<int>(key, getLevelReplay(level, mode));
}

int mlUserData::getLevelSmartReplay(int level) {
    return get<int>(levelModeKey(level, 0, "replay_smart"), 0);
}

void mlUserData::setLaunchMode(unsigned int mode) {
    set<unsigned int>(kLaunchModeKey, mode);
}

int mlUserData::getLaunchMode() {
    return get<int>(kLaunchModeKey, 0);
}

}  // namespace cocos2d
